#pragma once
// An edit in which the operator presses a key chord: it captures the key and the Ctrl, Alt and
// Shift states and shows the chord as text ("Ctrl+Shift+F5"). Nothing typed reaches the text;
// the next fresh key press after a captured chord starts a new one. The key map dialog reads
// the chord with GetHotKey.

#include <QLineEdit>

class QKeyEvent;

class CHotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    // Forgets the key and the modifier states and empties the text.
    void Clear();
    // False while no key other than Ctrl, Alt and Shift was pressed; else the chord, the key as
    // a key code of keynames.h.
    bool GetHotKey(int& key, bool& ctrl, bool& alt, bool& shift) const;

protected:
    bool event(QEvent* e) override;

private:
    void OnKey(const QKeyEvent& e, bool down);
    void ShowChord();

    bool captured_ = false;
    int key_ = 0;
    bool ctrlDown_ = false;
    bool altDown_ = false;
    bool shiftDown_ = false;
};
