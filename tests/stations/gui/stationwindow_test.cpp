// The station window's parts that need no session: the mailto link of the RIGHT menu's e-mail
// command, and the group setting dialog on a phone book of its own.

#include "boxrecorder.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "directory/qvnschema.h"
#include "msg/msg.h"
#include "stations/gui/stagroupsetdlg.h"
#include "stations/gui/staview.h"
#include "ui/inplaceedit.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistctrl.h"
#include "ui/treeimages.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace stationwindowtest {

TEST(StationMailTo, OnlyPlainAddressesJoinTheLinkPercentEncoded) {
    struct Case {
        QStringList addresses;
        QString link; // empty: nothing opens
    };
    const Case cases[] = {
        {{"ann@example.org", "bob@example.org"}, "mailto:ann@example.org;bob@example.org"},
        // Separators, a query, white space and control characters would change what the mail
        // program is asked: such an address is left out.
        {{"ann@example.org?subject=hi", "bob@example.org"}, "mailto:bob@example.org"},
        {{"ann@example.org&cc=eve@example.org"}, ""},
        {{"ann@example.org,eve@example.org", "a;b@example.org"}, ""},
        {{"ann @example.org", "ann@example.org\n", "x\x01@example.org"}, "mailto:ann@example.org"},
        {{"no-at-sign", "@example.org", "ann@"}, ""},
        {{}, ""},
        {{QString::fromUtf8("jörg@example.org")}, "mailto:j%C3%B6rg@example.org"},
    };
    for (const Case& c : cases) {
        const QUrl url = CSTAView::MailToUrl(c.addresses);
        EXPECT_EQ(QString::fromLatin1(url.toEncoded()), c.link)
            << c.addresses.join('|').toStdString();
        if (!c.link.isEmpty()) {
            EXPECT_EQ(url.scheme(), "mailto");
        }
    }
}

class GroupSetDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qvn::OpenQvnDatabase(db, ":memory:", 16));
        settings.companyName = "Company";
        settings.nameOrder = 1;
    }
    void Add(const char* station, const char* first, const char* department) {
        db.execute("INSERT INTO PhoneBook (STATION, FIRSTNAME, DEPARTMENT) VALUES (?, ?, ?)",
                   {QString(station), QString(first),
                    department ? QVariant(QString(department)) : QVariant()});
    }
    QStringList Departments() {
        QStringList out;
        for (const db::Row& r : db.rows("SELECT DEPARTMENT FROM PhoneBook ORDER BY rowid"))
            out << (r[0].isValid() ? r[0].toString() : "-");
        return out;
    }
    // The tree as "group: members" lines under the root.
    static QStringList TreeOf(const CSTAGroupSetDlg& d) {
        QStringList out;
        QTreeWidgetItem* root = d.Root();
        for (int i = 0; root && i < root->childCount(); ++i) {
            QStringList members;
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                members << root->child(i)->child(j)->text(0);
            out << root->child(i)->text(0) + ": " + members.join(", ");
        }
        return out;
    }
    static void Mark(CReportListCtrl* list, const QStringList& stations) {
        list->clearSelection();
        for (int i = 0; i < list->GetItemCount(); ++i)
            list->Row(i)->setSelected(stations.contains(list->Row(i)->text(0)));
    }
    static void Pick(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->setCurrentItem(item);
        item->setSelected(true);
    }

    db::Database db;
    CFrameSettings settings;
    CWndRegistry registry;
    testenv::BoxRecorder boxes;
};

TEST_F(GroupSetDialog, GroupsAreAddedFilledMovedAndDeletedInThePhoneBook) {
    Add("201", "Ann", "Sales");
    Add("202", "Bob", "sales");
    Add("203", "Cy", nullptr);
    Add("", "Nobody", "Sales");
    CSTAGroupSetDlg d(&db, settings, registry, nullptr);
    EXPECT_EQ(registry.GetPopup(wnd::kPopupStaGroupSet), &d);
    EXPECT_EQ(d.MemberList()->GetItemCount(), 3);
    EXPECT_EQ(TreeOf(d), (QStringList{"Sales: 201 /Ann, 202 /Bob"}));

    // A new group, named like no other and not like the root.
    d.NameEdit()->setText("company");
    d.OnAddGroup();
    d.NameEdit()->setText("SALES");
    d.OnAddGroup();
    d.NameEdit()->setText("");
    d.OnAddGroup();
    EXPECT_EQ(boxes.boxes, (QStringList{TranslateKey("#:warning_msg_same_group_name"),
                                        TranslateKey("#:warning_msg_same_group_name"),
                                        TranslateKey("#:warning_empty_group_name")}));
    boxes.boxes.clear();
    d.NameEdit()->setText("Admin");
    d.OnAddGroup();
    EXPECT_EQ(TreeOf(d), (QStringList{"Admin: ", "Sales: 201 /Ann, 202 /Bob"}));

    // Rows assigned to the new (still empty) group move out of their old one.
    Mark(d.MemberList(), {"202", "203"});
    Pick(d.Tree(), d.Root()->child(0));
    d.OnAssign();
    EXPECT_EQ(TreeOf(d), (QStringList{"Admin: 202 /Bob, 203 /Cy", "Sales: 201 /Ann"}));
    EXPECT_EQ(Departments(), (QStringList{"Sales", "Admin", "Admin", "Sales"}));
    // The root is no group to assign to.
    boxes.boxes.clear();
    Pick(d.Tree(), d.Root());
    d.OnAssign();
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_select_group_or_member")});

    // A member leaves, then a group.
    Pick(d.Tree(), d.Root()->child(0)->child(0));
    d.OnDelete();
    EXPECT_EQ(Departments(), (QStringList{"Sales", "-", "Admin", "Sales"}));
    Pick(d.Tree(), d.Root()->child(1));
    d.OnDelete();
    EXPECT_EQ(TreeOf(d), (QStringList{"Admin: 203 /Cy"}));
    EXPECT_EQ(Departments(), (QStringList{"-", "-", "Admin", "-"}));
    // All groups go, the entry without a station too; the root stays.
    Pick(d.Tree(), d.Root());
    d.OnDelete();
    EXPECT_EQ(TreeOf(d), QStringList{});
    ASSERT_NE(d.Root(), nullptr);
    EXPECT_EQ(Departments(), (QStringList{"-", "-", "-", "-"}));
}

TEST_F(GroupSetDialog, ACancelledOrRefusedChangeLeavesTreeAndPhoneBook) {
    Add("201", "Ann", "Sales");
    Add("202", "Bob", nullptr);
    CSTAGroupSetDlg d(&db, settings, registry, nullptr);
    Mark(d.MemberList(), {"202"});
    Pick(d.Tree(), d.Root()->child(0));
    {
        modal::AnswerScope cancel([](QDialog&) { return IDCANCEL; });
        d.OnAssign();
    }
    EXPECT_EQ(Departments(), (QStringList{"Sales", "-"}));
    // The database refuses the write: told, and the tree shows nothing that was not stored.
    db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON PhoneBook "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    d.OnAssign();
    EXPECT_EQ(TreeOf(d), (QStringList{"Sales: 201 /Ann"}));
    EXPECT_TRUE(boxes.boxes.last().contains("refused")) << boxes.boxes.join('|').toStdString();
}

TEST_F(GroupSetDialog, SearchSelectsTheStationOrTheNamesThatBeginWithTheText) {
    Add("201", "Ann", nullptr);
    Add("202", "Anna", nullptr);
    Add("203", "Bob", nullptr);
    CSTAGroupSetDlg d(&db, settings, registry, nullptr);
    const auto marked = [&d] {
        QStringList out;
        for (int i = 0; i < d.MemberList()->GetItemCount(); ++i)
            if (d.MemberList()->Row(i)->isSelected())
                out << d.MemberList()->Row(i)->text(0);
        return out;
    };
    d.SearchEdit()->setText("203");
    d.OnSearch();
    EXPECT_EQ(marked(), QStringList{"203"});
    d.SearchEdit()->setText("an");
    d.OnSearch();
    EXPECT_EQ(marked(), (QStringList{"201", "202"}));
    d.SearchEdit()->setText("zed");
    d.OnSearch();
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_existname_matchednumber")});
}

TEST_F(GroupSetDialog, TheFieldsAreEntryFieldsAndTheTreeShowsFoldersAndMembers) {
    Add("201", "Ann", "Sales");
    CSTAGroupSetDlg d(&db, settings, registry, nullptr);
    d.show();
    QApplication::setActiveWindow(&d);
    const auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Enter in the name field adds the group it names.
    d.NameEdit()->setFocus();
    d.NameEdit()->setText("Admin");
    press(d.NameEdit(), Qt::Key_Return);
    msg::dispatchPosted();
    EXPECT_EQ(TreeOf(d), (QStringList{"Admin: ", "Sales: 201 /Ann"}));
    // Tab, Up and Down stay in the field.
    for (int key : {Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}) {
        press(d.NameEdit(), key);
        EXPECT_EQ(d.focusWidget(), d.NameEdit()) << key;
    }
    // Enter in the search field searches.
    d.SearchEdit()->setFocus();
    d.SearchEdit()->setText("201");
    press(d.SearchEdit(), Qt::Key_Return);
    msg::dispatchPosted();
    ASSERT_EQ(d.MemberList()->GetItemCount(), 1);
    EXPECT_TRUE(d.MemberList()->Row(0)->isSelected());

    // The company and the groups show a folder, open while selected; the members a person.
    const auto picture = [](const QIcon& icon, QIcon::Mode mode) {
        return icon.pixmap(QSize(treeimages::kWidth, 16), mode)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    const auto image = [](int index) {
        return treeimages::Image(index).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage closed = image(treeimages::kClosedFolder);
    ASSERT_FALSE(closed.isNull());
    EXPECT_NE(closed, image(treeimages::kOpenFolder));
    EXPECT_NE(closed, image(treeimages::kMember));
    QTreeWidgetItem* sales = d.Root()->child(1);
    for (QTreeWidgetItem* folder : {d.Root(), sales}) {
        EXPECT_EQ(picture(folder->icon(0), QIcon::Normal), closed);
        EXPECT_EQ(picture(folder->icon(0), QIcon::Selected), image(treeimages::kOpenFolder));
    }
    EXPECT_EQ(picture(sales->child(0)->icon(0), QIcon::Normal), image(treeimages::kMember));
}

// One Escape closes the dialog, as Cancel does, whichever of its fields has the focus.
TEST_F(GroupSetDialog, OneEscapeClosesTheDialogFromEitherField) {
    for (const bool search : {false, true}) {
        CSTAGroupSetDlg d(&db, settings, registry, nullptr);
        d.show();
        QApplication::setActiveWindow(&d);
        QLineEdit* field = search ? d.SearchEdit() : d.NameEdit();
        field->setFocus();
        field->setText("Sal");
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << search;
        EXPECT_EQ(d.result(), QDialog::Rejected) << search;
    }
}

} // namespace stationwindowtest
