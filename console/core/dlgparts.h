#pragma once
// The controls of the settings dialogs (option, customize, key map): each made with its control
// id as object name, black text on the dialogs' face, and, for a caption that is a language key,
// the key kept with it so the dialog can give every caption its translation again.

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace dlgparts {

// The dialogs' face colours on a widget: black text on the face.
void PaintLikeDialog(QWidget* w);

QLabel* Label(QWidget* parent, int id, const char* key = nullptr);
QGroupBox* Group(QWidget* parent, int id, const char* key);
QRadioButton* Radio(QWidget* parent, int id, const char* key);
QCheckBox* Check(QWidget* parent, int id, const char* key);
// A drop-down list; `editable` for one whose text the operator types.
QComboBox* Combo(QWidget* parent, int id, bool editable = false);
QLineEdit* Edit(QWidget* parent, int id);

// The language key a control was made with (empty for none); SetKey changes it.
QString KeyOf(const QWidget* w);
void SetKey(QWidget* w, const char* key);
// Every control under `root` that has a key gets its translation as caption, except those
// named in `keep` (object names).
void Translate(QWidget* root, const QStringList& keep = {});

// A control of `root` by its id.
template <class T> T* Find(const QWidget* root, int id);

} // namespace dlgparts

#include <QWidget>

template <class T> T* dlgparts::Find(const QWidget* root, int id) {
    return root->findChild<T*>(QString::number(id));
}
