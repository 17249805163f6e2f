#pragma once

#include "polling/model/TXPJson.h"

#include <QSizeF>

#include <vector>

namespace qh {

/// A dictionary keyed by UUID that keeps the order of insertion.
template <class T>
class TXPOrderedMap {
public:
    using Entry = std::pair<QUuid, T>;

    T *find(const QUuid &key) {
        for (Entry &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    const T *find(const QUuid &key) const { return const_cast<TXPOrderedMap *>(this)->find(key); }
    /// The entry, made at the end when it is missing.
    T &operator[](const QUuid &key) {
        if (T *found = find(key))
            return *found;
        return m_entries.emplace_back(key, T{}).second;
    }
    void erase(const QUuid &key) {
        std::erase_if(m_entries, [&](const Entry &entry) { return entry.first == key; });
    }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

/// The answer to one choice: picked or ranked, with what was entered for it (a text, a number or a date).
struct TXPChoiceResponse {
    bool selected = false;
    /// Null when nothing was entered.
    Value value{};

    static TXPChoiceResponse initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
    /// A date becomes its milliseconds since 1970; anything else stays.
    static TXPJson valueToJSON(const Value &value);
};

enum TXPUploadStatus { kTXPNeverEdited = 0, kTXPWaitingForUpload = 1, kTXPUploading = 2, kTXPUploaded = 3 };

/// The answer to one question.
struct TXPQuestionResponse {
    int uploadStatus = kTXPNeverEdited;
    /// 0 valid; 1 failed its phone or e-mail check. Only valid answers are uploaded.
    int validationStatus = 0;
    /// In the order in which the choices were first answered; absent until the first.
    std::optional<TXPOrderedMap<TXPChoiceResponse>> choiceResponses{};
    /// The request that last set out with the answer, while this process runs; never stored.
    quint64 uploadRequest = 0;

    static TXPQuestionResponse initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

/// One respondent's response to one survey in one answering context.
struct TXPSurveyResponse {
    /// Absent in a response made empty, until the first edit.
    std::optional<TXPOrderedMap<TXPQuestionResponse>> questionResponses{};
    std::optional<QUuid> currentQuestionId{};
    /// The host's description of what the answering context is about; null for none.
    TXPJson metaData{};
    bool metadataPosted = false;

    static TXPSurveyResponse initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

/// The key under which the host keeps separate responses to one survey.
struct TXPSessionContext {
    std::optional<QUuid> _id{};

    static TXPSessionContext initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
    QString description() const { return _id ? uuidText(*_id) : QString(); }
};

// The answers as they travel to and from the service.

struct TXPAnswerChoice {
    std::optional<QUuid> choiceId{};
    Value value{};

    static TXPAnswerChoice initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

struct TXPAnswer {
    std::optional<QUuid> respondentId{};
    std::optional<QUuid> context{};
    std::optional<QUuid> questionId{};
    std::vector<TXPAnswerChoice> answerChoices{};
    std::optional<QDateTime> lastModified{};

    static TXPAnswer initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

struct TXPAnswerSet {
    std::vector<TXPAnswer> answers{};
    std::optional<QUuid> context{};
    TXPJson metaData{};
    std::optional<QUuid> respondentId{};
    std::optional<QDateTime> lastModified{};

    static TXPAnswerSet initWithValues(const TXPJson &values);
    /// Only the present fields; the metadata upload makes one of "context" and "metaData" alone.
    TXPJson swgJSONValue() const;
};

/// A time zone of the service's interface, which the module knows but does not use.
struct TXPTimeZone {
    TXPJson displayName{}, iD{}, rawOffset{}, dSTSavings{};
    /// A bare text is taken as the display name.
    static TXPTimeZone initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

/// The maps between local question responses and the wire answers.
TXPAnswer convertQuestionResponseToAnswer(const TXPQuestionResponse &response, const std::optional<QUuid> &questionId);
TXPQuestionResponse convertAnswerToQuestionResponse(const TXPAnswer &answer);

// The store's bookkeeping.

/// Where one respondent's answers are kept, and which surveys it answers.
struct TXPRATInfo {
    MaybeText ratDirectory{};
    QList<qint64> ratSurveys{};
};

/// From respondent access token to its entry.
struct TXPRATMap {
    std::map<QString, TXPRATInfo> rats{};

    static TXPRATMap initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

struct TXPImageInfo {
    MaybeText imageName{};
    QSizeF imageSize{};
};

/// From image address to the stored image.
struct TXPImageMap {
    std::vector<std::pair<QString, TXPImageInfo>> imageDic{};

    TXPImageInfo *find(const QString &url);
    void set(const QString &url, const TXPImageInfo &info);
    QSizeF sizeForImageAtURL(const QString &url) const;

    static TXPImageMap initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;
};

} // namespace qh
