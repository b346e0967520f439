/*
 * Builds dialog controls that carry their numeric id as object name and their language key as a
 * dynamic property. The factories go through Made, except Edit, which only names its control.
 * Captions stay empty until Translate walks the finished dialog, and since the keys stay on the
 * widgets it can run again after a language change.
 */
#include "core/dlgparts.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "gfx/colorref.h"
#include "ui/dialogskin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>

namespace dlgparts {

namespace detail {

constexpr char kKeyProperty[] = "langKey";

// Returns the concrete type, so each factory stays one expression. A null key leaves the control
// without the property, and Translate then passes it over.
template <class T> T* Made(T* w, int id, const char* key) {
    w->setObjectName(QString::number(id));
    PaintLikeDialog(w);
    if (key)
        SetKey(w, key);
    return w;
}

void SetCaption(QWidget* w, const QString& text) {
    // QAbstractButton covers radio buttons and check boxes as well. A widget of none of these
    // three kinds keeps its text.
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
}

} // namespace detail

using namespace detail;

void PaintLikeDialog(QWidget* w) {
    // Works on a copy of the widget's palette, so roles not named here keep their colours.
    QPalette p = w->palette();
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, gfx::fromColorRef(dialogskin::kFace));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::black);
    w->setPalette(p);
}

QLabel* Label(QWidget* parent, int id, const char* key) {
    return Made(new QLabel(parent), id, key);
}
QGroupBox* Group(QWidget* parent, int id, const char* key) {
    return Made(new QGroupBox(parent), id, key);
}
QRadioButton* Radio(QWidget* parent, int id, const char* key) {
    return Made(new QRadioButton(parent), id, key);
}
QCheckBox* Check(QWidget* parent, int id, const char* key) {
    return Made(new QCheckBox(parent), id, key);
}
QComboBox* Combo(QWidget* parent, int id, bool editable) {
    auto* box = Made(new QComboBox(parent), id, nullptr);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert); // the lists order their entries themselves
    return box;
}
QLineEdit* Edit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    // Does not go through Made, so the edit field keeps its normal palette instead of the dialog
    // face.
    edit->setObjectName(QString::number(id));
    return edit;
}

QString KeyOf(const QWidget* w) {
    // A widget without the property yields an invalid QVariant, whose string is empty.
    return w->property(kKeyProperty).toString();
}

void SetKey(QWidget* w, const char* key) {
    // Changes only the stored key; the visible caption follows at the next Translate.
    w->setProperty(kKeyProperty, QString::fromLatin1(key));
}

void Translate(QWidget* root, const QStringList& keep) {
    CLangTable lang(AppLangMode());
    // The search covers nested children, but not root itself, whose title is left to the dialog.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString key = KeyOf(w);
        // `keep` holds ids as text: "1001" protects the control made with id 1001.
        if (!key.isEmpty() && !keep.contains(w->objectName()))
            SetCaption(w, lang.Translate(key));
    }
}

} // namespace dlgparts
