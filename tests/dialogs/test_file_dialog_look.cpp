// The file dialog of the export and the import (Qt's own, under the configuration dialog) on the program's palette:
// the text of its folder, file-type and file-name fields stands out from the field it is drawn on; a name typed into
// the export's without the filter's suffix is given it, so that the import's filter lists the file; its sizes and dates
// are in the program's language and fit their column; and the import dialog's values stand out from its dark
// background.
#include "dialogs/config_mgr.h"
#include "tests/kit/text_contrast.h"
#include "tests/params/config_kit.h"
#include "ui/app_style.h"
#include "ui/resources_table.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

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

    // Sizes, dates and the folder's type in the program's language (the default locale the language pack sets) on a
    // system whose locale is another, and size and date columns as wide as the text they show, by the style's own
    // measure.
    void sizesAndDatesInTheProgramsLanguageFit_data()
    {
        QTest::addColumn<QString>("language"); // the default locale's; empty: the system's
        QTest::newRow("English") << QString();
        QTest::newRow("Chinese") << "zh_CN";
    }
    void sizesAndDatesInTheProgramsLanguageFit()
    {
        QFETCH(QString, language);
        const QLocale system;
        QTranslator qtTexts;
        const auto restore = qScopeGuard([&] {
            QLocale::setDefault(system);
            QCoreApplication::removeTranslator(&qtTexts);
        });
        const bool translated = !language.isEmpty() && qtTexts.load(QStringLiteral("qtbase_") + language,
                                                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (translated)
            QCoreApplication::installTranslator(&qtTexts);
        if (!language.isEmpty())
            QLocale::setDefault(QLocale(language));
        // Qt's dialog restores the column widths it last had, which an earlier dialog of this test widened.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
        QTemporaryDir folder;
        const QDateTime modified(QDate(2021, 12, 28), QTime(23, 58, 58));
        QFile file(folder.filePath(QStringLiteral("summer.t6.cfg")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = 12800; // "12.50 KiB"
        QCOMPARE(file.write(QByteArray(size, 'x')), size);
        QVERIFY(file.flush()); // before the time is set: a later write would set it again
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("winter")));

        qConfigMgr parent;
        QMap<QString, QStringList> rows; // name: size, type, date
        int sizeColumn = 0;
        int dateColumn = 0;
        int margin = 0;
        QFontMetrics metrics(QApplication::font());
        QTimer::singleShot(200, &parent, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view != nullptr);
            const QAbstractItemModel* model = view->model();
            const auto cell = [&](int row, int column) {
                return model->index(row, column, view->rootIndex()).data().toString();
            };
            // The model reads the folder on a thread of its own.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return model->rowCount(view->rootIndex()) == 2 && !cell(0, 3).isEmpty() && !cell(1, 3).isEmpty();
                },
                10000));
            for (int row = 0; row < 2; ++row)
                rows.insert(cell(row, 0), {cell(row, 1), cell(row, 2), cell(row, 3)});
            sizeColumn = view->header()->sectionSize(1);
            dateColumn = view->header()->sectionSize(3);
            margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            metrics = view->fontMetrics();
        });
        qConfigMgr::chooseFile(&parent, QStringLiteral("File"), folder.path(), QStringLiteral("Config(*.t6.cfg)"),
                               false);
        QCOMPARE(rows.keys(), (QStringList{QStringLiteral("summer.t6.cfg"), QStringLiteral("winter")}));
        const QLocale shown;
        QCOMPARE(rows[QStringLiteral("summer.t6.cfg")].at(0), shown.formattedDataSize(size));
        QCOMPARE(rows[QStringLiteral("summer.t6.cfg")].at(2), shown.toString(modified, QLocale::ShortFormat));
        if (translated)
            QVERIFY2(rows[QStringLiteral("winter")].at(1) != QStringLiteral("Folder"),
                     qPrintable(rows[QStringLiteral("winter")].at(1)));
        for (const QStringList& row : std::as_const(rows)) {
            for (const auto& [text, column] : {std::pair(row.at(0), sizeColumn), std::pair(row.at(2), dateColumn)}) {
                const int needed = metrics.horizontalAdvance(text) + 2 * margin;
                QVERIFY2(
                    column >= needed,
                    qPrintable(
                        QStringLiteral("\"%1\" needs %2 px, the column has %3").arg(text).arg(needed).arg(column)));
            }
        }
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
