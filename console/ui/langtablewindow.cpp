// The window side of the language table, apart so the table itself needs no widgets.
#include "common/langtable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace {

// Looks the current text up and sets the translation through the window's own setter.
template <typename Get, typename Set> bool translateText(CLangTable& table, Get get, Set set) {
    QString text = get();
    if (!table.Lookup(text))
        return false;
    set(text);
    return true;
}

} // namespace

bool CLangTable::TranslateWindowText(QWidget* window) {
    if (!window)
        return false;
    if (auto* b = qobject_cast<QAbstractButton*>(window))
        return translateText(
            *this, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    if (auto* l = qobject_cast<QLabel*>(window))
        return translateText(
            *this, [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    if (auto* g = qobject_cast<QGroupBox*>(window))
        return translateText(
            *this, [g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
    return translateText(
        *this, [window] { return window->windowTitle(); },
        [window](const QString& t) { window->setWindowTitle(t); });
}
