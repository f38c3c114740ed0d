/*
 * Turns an UploadRecord into two files: describe() gives key=value text and payload() gives the
 * image cut to the announced length. saveUploadRecord writes each of them through writeAtomically.
 * joined and hex format the list and byte fields for describe. writeAtomically writes a sibling
 * temporary file and renames it over the target.
 */
#include "sim/upload_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace sim {

namespace fs = std::filesystem;

namespace {

// The separator goes before every value but the first, so {1,0,1} gives "1,0,1" and an empty
// vector gives an empty string.
template <class T>
std::string joined(const std::vector<T>& values)
{
    std::string out;
    for (const T& v : values) {
        if (!out.empty())
            out += ',';
        out += std::to_string(static_cast<unsigned>(v));
    }
    return out;
}

// Two lowercase hex digits per byte, e.g. {0x0a, 0xff} gives "0aff"; digits holds the two
// characters plus snprintf's terminator.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char digits[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

bool writeAtomically(const fs::path& path, const char* data, std::size_t size, std::string* error)
{
    // The temporary sits next to the target, so the rename stays within one folder; trunc drops
    // any leftover from an earlier run.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        // Closing before the check makes flush errors count as a failed write, and the
        // half-written temporary is then removed.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            if (error)
                *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, so a reader finds either the old file
    // or the new one.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        if (error)
            *error = "cannot rename " + temporary.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> UploadRecord::payload() const
{
    std::vector<std::uint8_t> out = image;
    // An image shorter than length is left as it is, not padded up to it.
    if (out.size() > length)
        out.resize(length);
    return out;
}

std::string UploadRecord::describe() const
{
    std::string out;
    const auto line = [&out](const char* key, const std::string& value) {
        out += std::string(key) + '=' + value + '\n';
    };
    line("target", std::to_string(target));
    line("sub", std::to_string(subId));
    line("set", forwarded ? "forwarded" : "direct");
    line("length", std::to_string(length));
    line("blocks", std::to_string(sequences.size()));
    line("flags", joined(flags));
    line("sequences", joined(sequences));
    line("end", ended ? std::to_string(endValue) : "none");
    line("verify", verified ? hex(verifyBlock) : "none");
    line("verify-result", verified ? std::to_string(verifyResult) : "none");
    line("duplicates", std::to_string(duplicates));
    line("gaps", std::to_string(gaps));
    line("complete", complete ? "yes" : "no");
    return out;
}

bool saveUploadRecord(const UploadRecord& record, const std::string& folder, const std::string& name,
                      std::string* error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        if (error)
            *error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    const std::string text = record.describe();
    const std::vector<std::uint8_t> bytes = record.payload();
    // The image file is written first; if that fails, && skips the text file.
    return writeAtomically(fs::path(folder) / (name + ".bin"), reinterpret_cast<const char*>(bytes.data()),
                           bytes.size(), error) &&
           writeAtomically(fs::path(folder) / (name + ".txt"), text.data(), text.size(), error);
}

} // namespace sim
