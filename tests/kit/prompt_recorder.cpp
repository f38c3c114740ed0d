/*
 * Installs the recorder as the process's prompt and notice handler when it is built, and puts back
 * the handler before it when it goes, so recorders nest as a stack linked through m_previous and
 * the file-scope s_current. Requests from both handlers go into one list. Notices also stay in
 * m_shown until a dismiss with the same id removes them.
 */
#include "tests/kit/prompt_recorder.h"

namespace testkit {

namespace {
PromptRecorder* s_current = nullptr;
} // namespace

PromptRecorder::PromptRecorder()
    : m_previous(s_current)
{
    s_current = this;
    install();
}

PromptRecorder::~PromptRecorder()
{
    s_current = m_previous;
    if (m_previous)
        m_previous->install();
    else {
        prompt::setHandler({});
        prompt::setNoticeHandler({});
    }
}

void PromptRecorder::install()
{
    prompt::setHandler([this](const prompt::Request& request) {
        m_requests << request;
        if (!m_script.isEmpty()) {
            // A scripted answer is used up even when no button carries its text, and the default
            // button answers then.
            const int chosen = request.buttons.indexOf(m_script.takeFirst());
            if (chosen >= 0)
                return chosen;
        }
        return request.defaultButton;
    });
    prompt::NoticeHandler notices;
    notices.show = [this](int id, const prompt::Request& request) {
        m_requests << request;
        m_shown.append({id, request.text});
    };
    notices.dismiss = [this](int id) { m_shown.removeIf([id](const auto& shown) { return shown.first == id; }); };
    prompt::setNoticeHandler(notices);
}

QStringList PromptRecorder::texts() const
{
    QStringList out;
    for (const auto& request : m_requests)
        out << request.text;
    return out;
}

QStringList PromptRecorder::shownNotices() const
{
    QStringList out;
    for (const auto& shown : m_shown)
        out << shown.second;
    return out;
}

} // namespace testkit
