#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// The "Live Q&A" section of a session page: asking the speaker a question while the session takes them (from an
/// hour before it starts until half an hour after it ends), else when that will be; and the moderator's way in when
/// the questions service says that the user moderates the session.
class LFLiveQASectionViewModel : public LFDetailSectionViewModel {
public:
    explicit LFLiveQASectionViewModel(DetailSubject subject);

    QString uniqueIdentifier() const override { return u"LFLiveQASectionViewModel"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;
    /// Whether the session takes questions at this time, in the event's wall-clock terms.
    static bool acceptsQuestions(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end,
                                 const QDateTime &now);

private:
    void askWhetherModerator();

    KVQBaseHttpClient m_http;
    bool m_isModerator = false;
    bool m_hasAsked = false;
};

} // namespace qh
