// The file dialog of the export and the import (Qt's own, under the configuration dialog) on the program's palette:
// the text of its folder, file-type and file-name fields stands out from the field it is drawn on; a name typed into
// the export's without the filter's suffix is given it, so that the import's filter lists the file; and the import
// dialog's values stand out from its dark background.
#include "dialogs/config_mgr.h"
#include "tests/kit/text_contrast.h"
#include "tests/params/config_kit.h"
#include "ui/app_style.h"
#include "ui/resources_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in an area of a widget as drawn: the area's commonest colour is the field, its colour
// farthest from that the text.
double textContrast(QWidget* widget, const QRect& area)
{
    const QImage image = widget->grab().toImage().copy(area);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb field = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            field = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(field, it.key()));
    return best;
}

QRect editField(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    if (!box->itemIcon(box->currentIndex()).isNull()) // the text only, not the folder's icon before it
        field.setLeft(field.left() + box->iconSize().width() + 4);
    return field;
}

} // namespace

class TestFileDialogLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationStyle(); }

    void fieldsAreLegible_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    void fieldsAreLegible()
    {
        QFETCH(bool, save);
        QTemporaryDir folder;
        qConfigMgr parent; // its sheet reaches the file dialog
        int checked = 0;
        QTimer::singleShot(200, &parent, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(QStringLiteral("backup.t6.cfg"));
            const double nameContrast = textContrast(name, name->rect().adjusted(3, 3, -3, -3));
            QVERIFY2(nameContrast >= 4.5, qPrintable(QString::number(nameContrast)));
            for (const char* which : {"lookInCombo", "fileTypeCombo"}) {
                auto* box = dialog->findChild<QComboBox*>(QLatin1String(which));
                QVERIFY(box != nullptr);
                QVERIFY(!box->currentText().isEmpty());
                const double boxContrast = textContrast(box, editField(box));
                QVERIFY2(boxContrast >= 4.5,
                         qPrintable(QLatin1String(which) + QStringLiteral(": ") + QString::number(boxContrast)));
                ++checked;
            }
        });
        qConfigMgr::chooseFile(&parent, QStringLiteral("File"), folder.path(), QStringLiteral("Config(*.t6.cfg)"),
                               save);
        QCOMPARE(checked, 2);
    }

    void theImportDialogIsLegible_data()
    {
        QTest::addColumn<int>("product");
        QTest::newRow("this controller's file") << 1; // the checks in green
        QTest::newRow("another product's file") << 7; // "Error Product" in red
    }
    // The chosen file's author (a field the pilot cannot edit), product, versions and status on the dialog's dark
    // background, as the program shows them.
    void theImportDialogIsLegible()
    {
        QFETCH(int, product);
        qResources resources;
        resources.loadResources();
        qConfigMgr::setStyleLookup([&resources](int slot) { return resources.text(slot); });
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("summer.t6.cfg"));
        configkit::writeConfig(file, "g_config.engine.idle_level_0,2\n", std::uint32_t(product));
        qConfigMgr::setFileChooser(
            [&file](QWidget*, const QString&, const QString&, const QString&, bool) { return file; });
        const auto restore = qScopeGuard([] {
            qConfigMgr::setFileChooser({});
            qConfigMgr::setStyleLookup({});
        });
        qConfigMgr dialog;
        QStringList measured;
        QTimer::singleShot(0, &dialog, [&] {
            const QImage image = dialog.grab().toImage();
            for (const char* name :
                 {"lineEdit_author", "label_product", "label_fw_version", "label_software_version", "label_status"}) {
                auto* part = dialog.findChild<QWidget*>(QLatin1String(name));
                // Inside the part's edges: its text on its field, not the field against the background.
                const QRect area = QRect(part->mapTo(&dialog, QPoint(0, 0)), part->size()).adjusted(3, 3, -3, -3);
                measured << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(testkit::areaContrast(image, area));
            }
            dialog.reject();
        });
        dialog.showImport();
        QCOMPARE(measured.size(), 5);
        for (const QString& entry : measured)
            QVERIFY2(entry.section(QLatin1Char(' '), 1).toDouble() >= 4.5,
                     qPrintable(measured.join(QStringLiteral(", "))));
    }

    void aSavedNameGetsTheFiltersSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << "mine"
                                   << "mine.t6.cfg";
        QTest::newRow("the suffix") << "mine.t6.cfg"
                                    << "mine.t6.cfg";
        QTest::newRow("a suffix of its own") << "mine.backup"
                                             << "mine.backup";
    }
    void aSavedNameGetsTheFiltersSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        qConfigMgr parent;
        // The name is typed and Enter pressed once the dialog is up, from its own loop.
        QTimer typing;
        QObject::connect(&typing, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            typing.stop();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                dialog->reject();
                return;
            }
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        typing.start(20);
        const QString chosen = qConfigMgr::chooseFile(&parent, QStringLiteral("File"), folder.path(),
                                                      QStringLiteral("Config(*.t6.cfg)"), true);
        QCOMPARE(chosen, folder.filePath(saved));
    }
};

QTEST_MAIN(TestFileDialogLook)
#include "test_file_dialog_look.moc"
