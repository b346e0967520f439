/*
 * Keeps a guarded pointer to the owner window, which turns null when that window is destroyed.
 */
#include "ui/ownerwindow.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget> g_owner;

} // namespace

namespace ui {

QWidget* OwnerWindow() {
    return g_owner.data();
}

void SetOwnerWindow(QWidget* window) {
    g_owner = window;
}

} // namespace ui
