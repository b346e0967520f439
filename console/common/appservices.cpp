/*
 * Keeps one process-wide pointer to the current services and forwards the free functions to it,
 * with a fallback in each for a null pointer.
 */
#include "common/appservices.h"

#include "common/langtable.h"
#include "common/msgbox.h"

#include <QDebug>

namespace {

IAppServices* g_services = nullptr;

} // namespace

namespace appservices {

IAppServices* Installed() {
    return g_services;
}

Scope::Scope(IAppServices* services) : previous_(g_services) {
    g_services = services;
}

Scope::~Scope() {
    // Scopes must end in reverse order of their creation: if an outer one ended first, the inner
    // one would later put the outer one's services back.
    g_services = previous_;
}

} // namespace appservices

int AppLangMode() {
    return g_services ? g_services->LangMode() : 1;
}

int ShowMsgBox(const QString& message, const QString& title, int style) {
    if (!g_services) {
        qWarning().noquote() << "message box without a window:" << title << '-' << message;
        return IDCANCEL;
    }
    return g_services->ShowMsgBox(message, title, style);
}

int ShowMsgBoxKeys(const QString& messageKey, const QString& titleKey, int style) {
    CLangTable lang(AppLangMode());
    const QString message = lang.Translate(messageKey);
    const QString title = lang.Translate(titleKey);
    return ShowMsgBox(message, title, style);
}
