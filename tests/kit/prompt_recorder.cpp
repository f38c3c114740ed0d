#include "tests/kit/prompt_recorder.h"

namespace testkit {

PromptRecorder::PromptRecorder()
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

PromptRecorder::~PromptRecorder()
{
    prompt::setHandler({});
}

QStringList PromptRecorder::texts() const
{
    QStringList out;
    for (const auto& request : m_requests)
        out << request.text;
    return out;
}

} // namespace testkit
