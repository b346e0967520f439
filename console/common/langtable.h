#pragma once
// The language text table: every text the console shows is written in the program as a key,
// "#:" and a name, and translated at the moment of use from the language file "PCQVNLLS.TXT".
// A table is a short-lived local: construct it for the application's language mode, translate
// what the function needs, let it go.
//
// The file itself is read once and kept for the process (with where each key was found); a
// table made later reads it again only when the file has changed on disk (size, times or
// identity) or another file of the list is now the first that opens. TranslateKey keeps its
// translations for the process as well.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

class CLangTable {
public:
    // Reads the language file of the data folder, else the copy built into the program.
    explicit CLangTable(int mode);
    // Reads the first of `files` that can be opened (mode 0 when none can).
    CLangTable(int mode, const QStringList& files);
    ~CLangTable();

    // The translation of a key, or the empty text when there is none.
    QString Translate(const QString& key);
    // Replaces the widget's text (a button's or label's caption, else the window title) by its
    // translation; on failure the text stays as it was. Built with the windows
    // (ui/langtablewindow.cpp), so the table itself needs no widget library.
    bool TranslateWindowText(QWidget* window);
    // On success `text` holds the translation. A failed look-up in mode 2 lowers the table's
    // mode for good, so later look-ups give first texts.
    bool Lookup(QString& text);

    // 1 first texts, 2 second texts, 0 no texts available.
    int Mode() const { return mode_; }

    // The places the language file is looked for, in order.
    static QStringList DefaultFiles();
    static constexpr char kFileName[] = "PCQVNLLS.TXT";

    struct File; // one read of a language file, shared by the tables made on it

private:
    friend QString TranslateKeyIn(int mode, const QString& key);
    CLangTable(int mode, std::shared_ptr<const File> file);

    std::shared_ptr<const File> file_;
    int mode_;
};

// The translation of `key` in the running application's language mode.
QString TranslateKey(const QString& key);
// The translation of `key` as a table made for this one look-up in `mode` gives it, from the
// default files. The translations are kept: a key costs one look-up per mode and file, and the
// files are looked at again (a changed one read again) at most once a second.
QString TranslateKeyIn(int mode, const QString& key);
