#pragma once

#include "core/prompt.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace testkit {

// Takes over the message boxes while it lives: records every request and answers with scripted button texts (or the
// default button when the script is empty). The boxes that do not wait (prompt::notify) are recorded too, and stay
// shown until dismissed. A recorder made while another lives takes over until it goes.
class PromptRecorder
{
public:
    PromptRecorder();
    ~PromptRecorder();
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    void answer(const QString& buttonText) { m_script << buttonText; }
    const QList<prompt::Request>& requests() const { return m_requests; }
    QStringList texts() const;
    // The texts of the notices shown and not dismissed yet, in the order they came.
    QStringList shownNotices() const;
    void clear() { m_requests.clear(); }

private:
    void install();

    PromptRecorder* m_previous = nullptr;
    QList<prompt::Request> m_requests;
    QStringList m_script;
    QList<std::pair<int, QString>> m_shown; // id, text
};

} // namespace testkit
