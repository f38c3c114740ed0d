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
    else
        prompt::setHandler({});
}

void PromptRecorder::install()
{
    prompt::setHandler([this](const prompt::Request& request) {
        m_requests << request;
        if (!m_script.isEmpty()) {
            const int chosen = request.buttons.indexOf(m_script.takeFirst());
            if (chosen >= 0)
                return chosen;
        }
        return request.defaultButton;
    });
}

QStringList PromptRecorder::texts() const
{
    QStringList out;
    for (const auto& request : m_requests)
        out << request.text;
    return out;
}

} // namespace testkit
