/*
 * Listens for received frames and copies each frame's command id and result byte into the model
 * under the header group.
 */
#include "devtools/core/dev_header_parser.h"

#include "core/protocol/dev_value.h"
#include "devtools/core/dev_model.h"
#include "link/frame_codec.h"

namespace opu {

DevHeaderParser::DevHeaderParser(DevModel* model)
    : m_model(model)
{
}

DevHeaderParser::DevHeaderParser()
    : DevHeaderParser(DevModel::instance())
{
}

void DevHeaderParser::onEvent(DevEvent* event)
{
    if (event == nullptr || event->type != DevEventFrame || event->data == nullptr || m_model == nullptr)
        return;
    const auto* body = static_cast<const std::uint8_t*>(event->data);
    const int length = bodyLength(body);
    // The result byte is read only when the body length reaches past its offset; otherwise 0 is
    // stored, so a short frame still updates ackid.
    const std::uint8_t result = length > frame::kResultOffset ? body[frame::kResultOffset] : 0;
    m_model->setValue(L"header", L"ackid", DevValue::ofInt16u(bodyCommand(body)));
    m_model->setValue(L"header", L"result", DevValue::ofInt8u(result));
}

} // namespace opu
