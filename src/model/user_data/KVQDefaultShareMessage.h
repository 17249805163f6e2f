#pragma once

#include "model/user_data/TesselItem.h"

namespace qh {

/// What is shared when the user writes nothing: the event's template for that kind of record, filled in.
class KVQDefaultShareMessage {
public:
    explicit KVQDefaultShareMessage(TesselItem::Ptr item);

    const TesselItem::Ptr &tesselItem() const { return m_item; }
    const QString &message() const { return m_message; }

private:
    QString eventSettingName() const;
    QString sharingTemplate() const;
    QString interpolateSharingTemplate(QString text) const;
    QString organizationString() const;
    QString personString() const;

    TesselItem::Ptr m_item;
    QString m_message;
};

} // namespace qh
