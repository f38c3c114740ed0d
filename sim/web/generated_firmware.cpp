/*
 * Fills size bytes with (7i+3) mod 256, i.e. 3, 10, 17 and so on, repeating only every 256 bytes.
 */
#include "sim/web/generated_firmware.h"

namespace websim {

QByteArray generatedFirmware(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + 3) & 0xFF);
    return image;
}

} // namespace websim
