/*
 * Copies the service addresses of a server configuration document into application model keys,
 * driven by a table of element, key and language flag, and picks the online help pages by
 * language. The login address is checked first as a gate. Only then is every table entry written,
 * each filtered through webAddressOrEmpty, so a bad address overwrites its key with an empty text.
 */
#include "web/web_client/server_config.h"

#include "core/app_model.h"
#include "web/web_client/web_address.h"

namespace web {

namespace {

// Element of the root, key of the application model, and whether the language is appended.
struct ConfigAddress
{
    const char* element;
    const char* key;
    bool withLanguage;
};

const ConfigAddress kAddresses[] = {
    {"Login", "login_server_url", false},
    {"Register", "reg_server_url", true},
    {"ForgotPassword", "forget_password_url", true},
    {"SoftInfo", "software_update_server_url", false},
    {"Firmware", "firmware_update_server_url", false},
    {"WareDownload", "firmware_download_server_url", false},
    {"Doc", "doc_update_url", false},
    {"NewsLetter", "news_update_url", false},
    {"QueryInfo", "query_info_url", false},
};

// Page elements and model keys are paired by index, and that index is storeOnlineHelp's which.
const char* const kHelpPages[] = {"page_main", "page_tools", "page_info"};
const char* const kHelpKeys[] = {"online_help_main_url", "online_help_tools_url", "online_help_info_url"};

QString urlOf(const QDomElement& root, const char* element)
{
    return root.firstChildElement(QLatin1String(element)).firstChildElement(QStringLiteral("Url")).text();
}

} // namespace

bool storeServerConfig(const QDomElement& root)
{
    if (webAddressOrEmpty(urlOf(root, "Login"), "login").isEmpty())
        return false;
    qAppModel* model = qAppModel::instance();
    for (const ConfigAddress& address : kAddresses) {
        QString url = webAddressOrEmpty(urlOf(root, address.element), address.element);
        // Register and ForgotPassword get "/<language>" appended after the address is filtered.
        if (address.withLanguage)
            url += QLatin1Char('/') + model->value("language");
        model->value(address.key) = url;
    }
    const QDomElement help = root.firstChildElement(QStringLiteral("WIKI_ZUD"));
    for (int which = 0; which < 3; ++which)
        storeOnlineHelp(help.firstChildElement(QLatin1String(kHelpPages[which])), which);
    return true;
}

void storeOnlineHelp(const QDomNode& page, int which)
{
    if (which < 0 || which > 2)
        return;
    const QString language = qAppModel::instance()->value("language");
    // The first child is the fallback, and the loop lets the last child whose language attribute
    // matches replace it; a missing page element stores an empty address.
    QString chosen = page.firstChild().toElement().text();
    for (QDomNode child = page.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (!element.isNull() && element.attribute(QStringLiteral("language")) == language)
            chosen = element.text();
    }
    qAppModel::instance()->value(kHelpKeys[which]) = webAddressOrEmpty(chosen, "online help");
}

} // namespace web
