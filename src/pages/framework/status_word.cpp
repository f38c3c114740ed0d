/*
 * Reads the cached global.status value; with nothing cached, the word is empty and not present.
 */
#include "pages/framework/status_word.h"

#include "params/param_access.h"

StatusWord StatusWord::fromCache()
{
    const params::Param status(kName);
    std::optional<std::vector<std::uint8_t>> bytes = status.bytes();
    return bytes ? StatusWord(std::move(*bytes)) : StatusWord();
}
