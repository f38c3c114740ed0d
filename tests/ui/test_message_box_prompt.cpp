// The message boxes that answer the prompt facade: what the box shows, and the index it answers for a click, the
// escape key and a box closed without a choice; the boxes that do not wait, closed by the pilot or by the code; the
// text of either bounded for layout, whatever it carries.
#include "tests/kit/plain_text_bounds.h"
#include "ui/message_box_prompt.h"
#include "ui/resource_slots.h"
#include "ui/resources_table.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

class TestMessageBoxPrompt : public QObject
{
    Q_OBJECT

private slots:
    void answersTheChoice_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        QTest::addColumn<QString>("action"); // a button's text, "escape" or "reject"
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("shownIcon");
        const QStringList exportOrCancel{QStringLiteral("Export"), QStringLiteral("Cancel")};
        QTest::newRow("the one button") << int(prompt::Icon::Information) << QStringList{QStringLiteral("OK")} << 0
                                        << -1 << QStringLiteral("OK") << 0 << int(QMessageBox::Information);
        QTest::newRow("a click") << int(prompt::Icon::Question) << exportOrCancel << 1 << 1 << QStringLiteral("Export")
                                 << 0 << int(QMessageBox::Question);
        QTest::newRow("the escape key") << int(prompt::Icon::Warning) << exportOrCancel << 0 << 1
                                        << QStringLiteral("escape") << 1 << int(QMessageBox::Warning);
        QTest::newRow("closed without a choice, escape button")
            << int(prompt::Icon::Critical) << exportOrCancel << 0 << 1 << QStringLiteral("reject") << 1
            << int(QMessageBox::Critical);
        QTest::newRow("closed without a choice, default button")
            << int(prompt::Icon::Critical) << exportOrCancel << 1 << -1 << QStringLiteral("reject") << 1
            << int(QMessageBox::Critical);
    }
    void answersTheChoice()
    {
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(int, shownIcon);
        QWidget parent;
        prompt::Request request;
        request.icon = static_cast<prompt::Icon>(icon);
        request.parent = &parent;
        request.title = QStringLiteral("Title");
        request.text = QStringLiteral("Text");
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        request.escapeButton = escapeButton;

        // Read while the box runs; compared once it has answered.
        QMessageBox* box = nullptr;
        QWidget* boxParent = nullptr;
        int boxIcon = -1;
        QString title, text, defaultText, escapeText;
        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxParent = box->parentWidget();
            boxIcon = int(box->icon());
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* button : box->buttons())
                shown << button->text();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            escapeText = box->escapeButton() ? box->escapeButton()->text() : QString();
            if (action == QStringLiteral("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == QStringLiteral("reject"))
                box->reject();
            else
                box->buttons().at(buttons.indexOf(action))->click();
        });
        QCOMPARE(messageBoxPrompt(request), answer);
        QVERIFY(box);
        QCOMPARE(boxParent, &parent);
        QCOMPARE(boxIcon, shownIcon);
        QCOMPARE(title, QStringLiteral("Title"));
        QCOMPARE(text, QStringLiteral("Text"));
        QCOMPARE(shown, buttons);
        QCOMPARE(defaultText, buttons.at(defaultButton));
        QCOMPARE(escapeText, buttons.value(escapeButton));
    }

    // A notice returns at once with its box shown, not modal; dismissing closes and deletes it, and a box the pilot
    // closed first is simply gone.
    void aNoticeStaysUntilClosedByThePilotOrTheCode_data()
    {
        QTest::addColumn<bool>("pilotCloses");
        QTest::newRow("dismissed by the code") << false;
        QTest::newRow("closed by the pilot") << true;
    }
    void aNoticeStaysUntilClosedByThePilotOrTheCode()
    {
        QFETCH(bool, pilotCloses);
        QWidget parent;
        parent.show();
        prompt::setNoticeHandler(messageBoxNotices());
        const int id = prompt::notify(prompt::Icon::Warning, &parent, QStringLiteral("Title"), QStringLiteral("Text"));
        prompt::setNoticeHandler({});
        QVERIFY(id != 0);
        const QList<QMessageBox*> boxes = parent.findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QPointer<QMessageBox> box = boxes.at(0);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(box->text(), QStringLiteral("Text"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->buttons().size(), 1);

        const prompt::NoticeHandler handler = messageBoxNotices();
        if (pilotCloses) {
            box->buttons().at(0)->click();
            QTRY_VERIFY(box.isNull());
        }
        handler.dismiss(id); // nothing left to close when the pilot did
        QTRY_VERIFY(box.isNull());
        handler.dismiss(id);
    }

    // A box may carry outside text: one unbroken word of a megabyte, or a letter under 100,000 marks, took Qt minutes
    // to lay out in the box's label. Either box shows it bounded (breaks, at most 30 marks, cut); the program's own
    // texts, rich ones too, show as they are.
    void itsTextIsBoundedForLayout_data()
    {
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asItIs");
        qResources resources;
        resources.loadResources();
        const QString word(1 << 20, u'w');
        const QString marks = QStringLiteral("a") + QString(QChar(0x301)).repeated(100000);
        for (const bool notice : {false, true}) {
            const char* box = notice ? "notice" : "waiting box";
            QTest::addRow("%s, one word of 1 MB", box) << notice << word << false;
            QTest::addRow("%s, 100,000 marks", box) << notice << marks << false;
            QTest::addRow("%s, the program's warning", box) << notice << resources.text(res::UpgradeWarning) << true;
            // A plain text's bound put a break into the link's address and could split the reference.
            QTest::addRow("%s, a rich text with a long link", box)
                << notice
                << QStringLiteral("<p>See <a href=\"https://wiki.example.org/%1?a=1&amp;b=2\">help &amp; hints</a></p>")
                       .arg(QString(300, u'x'))
                << true;
            QTest::addRow("%s, one word of 1 MB in a rich text", box)
                << notice << QStringLiteral("<b>%1</b> &amp; more").arg(word) << false;
        }
    }
    void itsTextIsBoundedForLayout()
    {
        QFETCH(bool, notice);
        QFETCH(QString, text);
        QFETCH(bool, asItIs);
        QWidget parent;
        QString shown;
        if (notice) {
            parent.show();
            prompt::setNoticeHandler(messageBoxNotices());
            const int id = prompt::notify(prompt::Icon::Warning, &parent, QStringLiteral("Title"), text);
            prompt::setNoticeHandler({});
            const QList<QLabel*> labels = parent.findChildren<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QCOMPARE(labels.size(), 1);
            shown = labels.at(0)->text();
            messageBoxNotices().dismiss(id);
        } else {
            QTimer::singleShot(0, this, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                box->reject();
            });
            prompt::Request request;
            request.parent = &parent;
            request.text = text;
            messageBoxPrompt(request);
        }
        if (asItIs) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY(!shown.isEmpty());
        if (Qt::mightBeRichText(text)) {
            // Tags kept whole: the words Qt reads in it are bounded.
            QTextDocument read;
            read.setHtml(shown);
            QVERIFY(shown.startsWith(QStringLiteral("<b>")));
            QCOMPARE(read.toPlainText().remove(QChar(0x200B)).left(1000), text.mid(3, 1000));
            for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
                const QString breach = testkit::detail::layoutBreach(block);
                QVERIFY2(breach.isEmpty(), qPrintable(breach));
            }
            QVERIFY(read.characterCount() < outsidetext::kMaxLabelCharacters * 11 / 10);
            return;
        }
        const QString breach = testkit::plainTextLayoutBreach(shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QVERIFY(text.startsWith(shown.left(30)));
    }
};

QTEST_MAIN(TestMessageBoxPrompt)
#include "test_message_box_prompt.moc"
