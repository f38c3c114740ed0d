// The web service's reply bodies as the web client reads them: percent-decoded, parsed as XML (no tree deeper than
// the limit is built), then read by the reader of one reply kind (the first byte picks it). Each reader must keep its promises: addresses only http or
// https (or empty), nothing stored from a configuration without a login address, empty results where the reply
// offers nothing, texts no longer than the body they came from.
#include "core/app_model.h"
#include "core/outside_xml.h"
#include "cpu_budget.h"
#include "invariant.h"
#include "tree_shape.h"
#include "web/web_client/percent_decoding.h"
#include "web/web_client/reply_documents.h"
#include "web/web_client/server_config.h"
#include "web/web_client/version_text.h"
#include "web/web_client/web_address.h"

#include <QDomDocument>

#include <algorithm>

namespace {

const char* const kConfigKeys[] = {"login_server_url",
                                   "reg_server_url",
                                   "forget_password_url",
                                   "software_update_server_url",
                                   "firmware_update_server_url",
                                   "firmware_download_server_url",
                                   "doc_update_url",
                                   "news_update_url",
                                   "query_info_url",
                                   "online_help_main_url",
                                   "online_help_tools_url",
                                   "online_help_info_url"};

// The language the web client reads from the model; the registration and password reset addresses
// must end with "/" followed by it, and it is set again before every parse so each input starts
// from the same value.
const QString kLanguage = QStringLiteral("en_US");
// The information page base stored as query_info_url; an announcement address must begin with it
// followed by "?id=".
const QString kInfoBase = QStringLiteral("http://127.0.0.1:8080/info");
// A marker written under every configuration key before a reader runs, so a key still holding it
// shows the reader did not touch that key.
const QString kUntouched = QStringLiteral("untouched");

bool emptyOrWeb(const QString& text)
{
    return text.isEmpty() || web::isWebAddress(text);
}

// Must run before each storeServerConfig call; otherwise values stored by an earlier input would
// remain and the untouched checks would compare against stale addresses.
void resetModel()
{
    qAppModel* model = qAppModel::instance();
    for (const char* key : kConfigKeys)
        model->value(key) = kUntouched;
    model->value("language") = kLanguage;
}

void checkServerConfig(const QDomElement& root)
{
    resetModel();
    qAppModel* model = qAppModel::instance();
    const bool stored = web::storeServerConfig(root);
    // A refused configuration must leave all twelve keys exactly as resetModel left them.
    if (!stored) {
        for (const char* key : kConfigKeys)
            require(model->value(key) == kUntouched, "a refused configuration changed a stored address");
        return;
    }
    // An accepted configuration needs a login address that is a real http or https address, not
    // just a non-empty value.
    require(web::isWebAddress(model->value("login_server_url")), "accepted configuration without a login address");
    const QString suffix = QLatin1Char('/') + kLanguage;
    for (const char* key : kConfigKeys) {
        const QString value = model->value(key);
        require(value != kUntouched, "an accepted configuration left an address unset");
        if (qstrcmp(key, "reg_server_url") == 0 || qstrcmp(key, "forget_password_url") == 0) {
            require(value.endsWith(suffix) && emptyOrWeb(value.chopped(suffix.size())),
                    "member page address is not a web address plus the language");
        } else {
            require(emptyOrWeb(value), "stored address is not http or https");
        }
    }
}

void checkLogin(const QDomElement& root, qsizetype bodySize)
{
    const web::LoginReply reply = web::readLoginReply(root);
    require(reply.code.size() <= bodySize, "login code longer than the reply");
    // Being logged in must match the code: a token is any code that is neither "0" nor blank, and
    // no error code may come with one.
    if (reply.loggedIn) {
        require(reply.code != QLatin1String("0") && !reply.code.trimmed().isEmpty(), "logged in without a token");
        require(reply.errorCode == 0, "error code with a token");
    } else {
        require(reply.code == QLatin1String("0") || reply.code.trimmed().isEmpty(), "token not taken");
    }
}

void checkSoftware(const QDomElement& root, qsizetype bodySize)
{
    const web::SoftwareReply reply = web::readSoftwareReply(root);
    // Every text is read from the body, so none can be longer than the decoded body.
    for (const QString* text :
         {&reply.latestFirmware, &reply.latestSoftware, &reply.ver, &reply.note, &reply.url, &reply.status})
        require(text->size() <= bodySize, "software text longer than the reply");
    require(emptyOrWeb(reply.info.note) && emptyOrWeb(reply.info.url), "software address is not http or https");
    // With no offer, every derived field must keep its default, including the version, addresses
    // and both flags.
    if (!reply.offered) {
        require(reply.info.version == 0 && reply.info.note.isEmpty() && reply.info.url.isEmpty() &&
                    !reply.info.mustUpdate && !reply.disabled,
                "software result without an offer");
        return;
    }
    // The two flags follow the status text: "2" means disabled and "1" means a forced update; any
    // other status sets neither.
    require(reply.info.version == web::packedVersion(reply.ver), "offered version is not the packed text");
    require(reply.disabled == (reply.status == QLatin1String("2")), "disabled without status 2");
    require(reply.info.mustUpdate == (reply.status == QLatin1String("1")), "forced update without status 1");
}

void checkFirmware(const QDomElement& root, int moduleId, qsizetype bodySize)
{
    const FirmwareDataInfo info = web::readFirmwareReply(root, moduleId);
    // moduleId comes from the input's second byte (1 to 15), and the result must name that module
    // rather than one found in the reply.
    require(info.moduleId == moduleId, "firmware result for another module");
    require(emptyOrWeb(info.infoUrl), "release notes address is not http or https");
    require(info.fileId.size() <= bodySize && info.checksum.size() <= bodySize, "firmware text longer than the reply");
    // Without a file name, the other fields must all stay empty or zero.
    if (info.fileId.isEmpty())
        require(info.version == 0 && info.size == 0 && info.checksum.isEmpty() && info.infoUrl.isEmpty(),
                "firmware result without a file");
}

void checkDocInfo(const QDomElement& root, qsizetype bodySize)
{
    const web::DocInfoReply reply = web::readDocInfoReply(root);
    require(reply.url.size() <= bodySize, "archive address longer than the reply");
    // A version of 0 means nothing newer, so no archive address may be given.
    if (reply.version == 0)
        require(reply.url.isEmpty(), "archive address without a newer version");
}

void checkNewsLetter(const QDomElement& root, qsizetype bodySize)
{
    const web::NewsLetterReply reply = web::readNewsLetterReply(root);
    require(emptyOrWeb(reply.address), "announcement address is not http or https");
    // The announcement address is built on the stored information page base, so it must start with
    // that base and its length must stay within a bound linear in the body size.
    require(reply.address.isEmpty() || reply.address.startsWith(kInfoBase + QStringLiteral("?id=")),
            "announcement address not on the information page");
    require(reply.address.size() <= kInfoBase.size() + 64 + 3 * bodySize, "announcement address unbounded");
}

// The texts the readers are built on, on the decoded body itself.
void checkTexts(const QByteArray& raw, const QByteArray& decoded)
{
    // Decoding turns an escape such as "%41" (three bytes) into one byte, so the decoded text can
    // never be longer than the raw text.
    require(decoded.size() <= raw.size(), "percent decoding grew the text");
    require(web::percentDecoded(raw.toPercentEncoding()) == raw, "percent decoding does not undo the encoding");
    if (!raw.contains('%'))
        require(decoded == raw, "percent decoding changed a text without '%'");

    const QString text = QString::fromLatin1(decoded.left(64));
    const web::VersionParts parts = web::versionParts(text);
    const QString printed = QStringLiteral("%1.%2.%3.%4")
                                .arg(parts.part[0])
                                .arg(parts.part[1])
                                .arg(parts.part[2])
                                .arg(parts.part[3]);
    const web::VersionParts again = web::versionParts(printed);
    for (int i = 0; i < 4; ++i)
        require(again.part[i] == parts.part[i], "version parts do not read back");
    require(web::packedVersion(printed) == web::packedVersion(text), "packed version differs from its parts");
    // Empty text and "0" are skipped. Otherwise a version must compare equal to itself, and
    // against the next 64 bytes the order must reverse when the arguments are swapped.
    if (!text.isEmpty() && text != QLatin1String("0")) {
        require(web::compareVersionTexts(text, text) == 0, "a version differs from itself");
        const QString other = QString::fromLatin1(decoded.mid(64, 64));
        if (!other.isEmpty() && other != QLatin1String("0")) {
            const int forward = web::compareVersionTexts(text, other);
            const int backward = web::compareVersionTexts(other, text);
            require((forward > 0) == (backward < 0) && (forward == 0) == (backward == 0), "version order not mirrored");
        }
    }
    const QString address = QString::fromUtf8(decoded);
    const QString kept = web::webAddressOrEmpty(address, "fuzz");
    // The web address check must either reject the text, returning empty, or return it unchanged
    // and valid; it may never alter a text and let it through.
    require(kept.isEmpty() || (kept == address && web::isWebAddress(kept)), "web address check let through a text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    // At least two bytes are needed: the first picks the reply kind and the second picks the
    // firmware module.
    if (size < 2)
        return 0;
    const int kind = data[0] % 7;
    const int moduleId = 1 + data[1] % 15;
    const QByteArray raw(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    const QByteArray body = web::percentDecoded(raw);
    // Kind 6 skips XML and only tests the decoding, version and address helpers on the body.
    if (kind == 6) {
        checkTexts(raw, body);
        return 0;
    }
    // The news reader builds its address from query_info_url, so this base must be set before
    // reading for the prefix check in checkNewsLetter to hold.
    qAppModel::instance()->value("query_info_url") = kInfoBase;
    qAppModel::instance()->value("language") = kLanguage;
    QDomDocument document;
    // A refused body ends the run, because only trees the parser accepted are checked.
    if (!outsidexml::parse(body, document))
        return 0;
    requireWithinLimits(document);
    const QDomElement root = document.documentElement();
    QString message;
    // The expiry check runs for every reply kind, and its message must fit within the body and
    // contain no control characters.
    if (web::isLoginExpired(root, &message)) {
        require(message.size() <= body.size(), "expiry message longer than the reply");
        for (QChar c : message)
            require(c.category() != QChar::Other_Control, "expiry message keeps a control character");
    }
    const qsizetype bodySize = body.size();
    switch (kind) {
    case 0:
        checkServerConfig(root);
        break;
    case 1:
        checkLogin(root, bodySize);
        break;
    case 2:
        checkSoftware(root, bodySize);
        break;
    case 3:
        checkFirmware(root, moduleId, bodySize);
        break;
    case 4:
        checkDocInfo(root, bodySize);
        break;
    default:
        checkNewsLetter(root, bodySize);
        break;
    }
    return 0;
}
