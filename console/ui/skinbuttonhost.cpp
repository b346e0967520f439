/*
 * Keeps one process-wide pointer to the host that the buttons ask. Each HostScope saves the
 * pointer it replaces and puts it back, so nested scopes must end in reverse order of creation.
 */
#include "ui/skinbuttonhost.h"

#include "msg/msg.h"
#include "ui/ownerwindow.h"

#include <QWidget>

namespace {

ISkinButtonHost* g_host = nullptr;

} // namespace

msg::MessageTarget* ISkinButtonHost::MainWindow() {
    return dynamic_cast<msg::MessageTarget*>(ui::OwnerWindow());
}

namespace skinbutton {

ISkinButtonHost& Host() {
    static ISkinButtonHost defaults;
    return g_host ? *g_host : defaults;
}

HostScope::HostScope(ISkinButtonHost* host) : previous_(g_host) {
    g_host = host;
}

HostScope::~HostScope() {
    g_host = previous_;
}

QString& LastCallNumber() {
    static QString number;
    return number;
}

} // namespace skinbutton
