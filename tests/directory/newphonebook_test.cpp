// A new, empty phone-book file: made fresh or copied from the template, never over the live
// database or the template however the chosen path names them.

#include "testenv.h"

#include "db/database.h"
#include "directory/newphonebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace newphonebooktest {

// Gives each test its own folder, named after the test, with a stand-alone live file in it. That
// file holds plain text, so a byte comparison shows whether it was touched.
class NewPhoneBook : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::root() + "/newbook-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would upset the file count and the link creation below.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        live = dir + "/QVN.mdb";
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the live database");
    }
    // A file that cannot be opened reads as empty, so compare only with text that is not empty.
    static QByteArray Read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString dir;
    QString live;
};

TEST_F(NewPhoneBook, AFreshFileHoldsAnEmptyPhoneBook) {
    const QString target = dir + "/book.mdb";
    // No template exists here, so the book has to be built from nothing. The last argument lists
    // the files that must not be overwritten.
    EXPECT_EQ(newphonebook::Create(target, dir + "/EmptyPhoneBook.mdb", {live}),
              newphonebook::Result::Written);
    db::Database db;
    db.open(target, db::Database::OpenMode::ReadOnly);
    EXPECT_TRUE(db.tableExists("PhoneBook"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PhoneBook").toInt(), 0);
    EXPECT_FALSE(db.tableExists("LogView"));
    // The two files counted next are QVN.mdb and book.mdb.
    db.close();
    // No scratch file is left beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}

TEST_F(NewPhoneBook, TheTemplateIsCopiedOverAnOldFile) {
    const QString templateFile = dir + "/EmptyPhoneBook.mdb";
    QFile t(templateFile);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("template bytes");
    t.close();
    const QString target = dir + "/old.mdb";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These 24 bytes outnumber the template's 14, so a copy that did not truncate would leave a
    // tail of ten.
    old.write("an older and longer file");
    old.close();
    // The template is on the protected list too, which bars it as a target but not as the source.
    EXPECT_EQ(newphonebook::Create(target, templateFile, {live, templateFile}),
              newphonebook::Result::Written);
    EXPECT_EQ(Read(target), "template bytes");
}

TEST_F(NewPhoneBook, TheLiveDatabaseIsRefusedByAnyName) {
    // The folder must exist for "sub/.." to resolve on disk.
    QDir().mkpath(dir + "/sub");
    ASSERT_TRUE(QFile::link(live, dir + "/link.mdb"));
    const QString names[] = {live, dir + "/sub/../QVN.mdb", dir + "/./QVN.mdb", dir + "/link.mdb"};
    for (const QString& name : names) {
        EXPECT_EQ(newphonebook::Create(name, dir + "/EmptyPhoneBook.mdb", {live}),
                  newphonebook::Result::Protected)
            << name.toStdString();
    }
    // Checked after all four attempts: a refusal has to come before the target is opened for
    // writing.
    EXPECT_EQ(Read(live), "the live database");
    EXPECT_TRUE(newphonebook::SameFile(live, dir + "/link.mdb"));
    EXPECT_FALSE(newphonebook::SameFile(live, dir + "/none.mdb"));
}

TEST_F(NewPhoneBook, AFolderThatCannotBeWrittenFails) {
    QString error;
    // Missing parent folders are not created. The failure comes back as a result together with an
    // error text.
    EXPECT_EQ(newphonebook::Create(dir + "/no/such/folder/book.mdb", dir + "/EmptyPhoneBook.mdb",
                                   {live}, &error),
              newphonebook::Result::Failed);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace newphonebooktest
