/*
 * Lets tests run a contact exchange against temporary files and a temporary database, with no user
 * present. SetUp points the INI file's store root at a fresh folder and hands the database to the
 * fake host. Each progress window that host makes counts into the host's own step counter, so a
 * test can still read the count after the window is gone. A test sets the host's answers before it
 * starts the exchange and reads the recorded messages, texts and counts afterwards.
 */
#pragma once
// A private contact store (a temporary folder named in "QVN.INI") and a converter host that
// records what the converter shows and answers its choices.

#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "directory/exchange/contactconverter.h"
#include "directoryfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

class RecordingProgress : public IExchangeProgress {
public:
    explicit RecordingProgress(int* steps, int cancelAfter, std::function<void()> onStep = {})
        : steps_(steps), cancelAfter_(cancelAfter), onStep_(std::move(onStep)) {}
    void Begin(int range, const QString& text) override {
        lastRange = range;
        lastText = text;
    }
    bool Step() override {
        if (onStep_)
            onStep_();
        // Equality makes only one step report a cancel: with cancelAfter 3 the third call returns
        // true and a fourth would return false. The default of -1 is not reached by a counter that
        // starts at 0.
        return ++*steps_ == cancelAfter_;
    }
    int lastRange = -1;
    QString lastText;

private:
    // Not owned. It points at the host's counter, which runs on over several windows, so
    // cancelAfter counts the steps of all of them together.
    int* steps_;
    int cancelAfter_;
    std::function<void()> onStep_;
};

class FakeConverterHost : public IConverterHost {
public:
    db::Database* QvnDatabase() override { return db; }
    QString Translate(const QString& key) override { return key; }
    std::unique_ptr<IExchangeProgress> NewProgress() override {
        ++progressWindows;
        return std::make_unique<RecordingProgress>(&steps, cancelAfter, onStep);
    }
    void ShowMessage(const QString& titleKey, const QString& messageKey) override {
        messages << titleKey + "/" + messageKey;
    }
    void ShowText(const QString& text) override { texts << text; }
    bool ChooseStoreFolder(CContactConverter&, int kind) override {
        chosenKinds << kind;
        return folderOk;
    }
    QString ChooseFile(int, int) override { return file; }
    void ReloadPhoneBook() override { ++reloads; }

    db::Database* db = nullptr;
    QStringList messages, texts;
    QList<int> chosenKinds;
    bool folderOk = true;
    QString file;
    int reloads = 0;
    int progressWindows = 0;
    int steps = 0;
    int cancelAfter = -1;
    // Called at each step, while the exchange has its files open.
    std::function<void()> onStep;
};

class ExchangeTest : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        ASSERT_TRUE(storeDir.isValid());
        root = storeDir.path() + "/store";
        QDir().mkpath(root);
        store::WriteQvnIni("Contact Store", "Root", root);
        ui.db = &database;
    }
    // Makes a folder of the store (and its parents) and returns its path on disk.
    QString folder(const QString& relative, store::FolderKind kind = store::FolderKind::Other) {
        const QString dir = root + "/" + relative;
        QDir().mkpath(dir);
        if (kind != store::FolderKind::Other)
            store::ContactStore::MarkFolder(dir, kind);
        return dir;
    }
    // Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, and the
    // calling test goes on.
    static void write(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty, just like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The name and the condition are pasted into the SQL as they are; only params are bound.
    QString column(const QString& name, const QString& where, const db::Params& params = {}) {
        return database.scalar("SELECT " + name + " FROM PhoneBook WHERE " + where, params)
            .toString();
    }
    int rows() { return database.scalar("SELECT COUNT(*) FROM PhoneBook").toInt(); }

    QTemporaryDir storeDir;
    QString root;
    FakeConverterHost ui;
};
