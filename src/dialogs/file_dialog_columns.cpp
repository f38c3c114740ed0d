#include "dialogs/file_dialog_columns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// The columns of Qt's file model.
enum Column {
    Name = 0,
    Size = 1,
    Type = 2,
    Modified = 3
};

// Room beyond the text and the margins a view puts on either side of it (QCommonStyle's item text margin).
constexpr int kSlack = 4;

class LocaleColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case Size:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case Type:
            if (files->isDir(source))
                return folderWord();
            break;
        case Modified:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Through variables, so that the program's catalogue does not take the word: it is Qt's.
    static QString folderWord()
    {
        static const char* const context = "QFileDialog";
        static const char* const word = "Folder";
        return QCoreApplication::translate(context, word);
    }
};

// The widest date of the default locale: every month, with two-digit day, hour, minute and second.
int dateWidth(const QFontMetrics& metrics)
{
    const QLocale locale;
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime when(QDate(2000, month, 28), QTime(20, 58, 58));
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(when, QLocale::ShortFormat)));
    }
    return widest;
}

// The widest size of the default locale: in each unit the longest number it writes there (four digits before the
// point and two after, "1023.99 KiB"; a number of bytes, "1023 bytes"), every digit its widest one.
int sizeWidth(const QFontMetrics& metrics)
{
    const QLocale locale;
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    int widest = 0;
    qint64 unit = 1;
    for (int power = 0; power < 6; ++power, unit *= 1024) {
        QString text = locale.formattedDataSize(unit * 1023 + unit * 99 / 100);
        for (QChar& c : text) {
            if (c.isDigit())
                c = widestDigit;
        }
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

} // namespace

void useProgramLocale(QFileDialog& dialog)
{
    dialog.setProxyModel(new LocaleColumns(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr)
        return;
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QHeaderView* header = view->header();
    const auto widen = [header, margin](int column, int textWidth) {
        header->resizeSection(column, std::max(header->sectionSize(column), textWidth + 2 * margin + kSlack));
    };
    widen(Size, sizeWidth(view->fontMetrics()));
    widen(Modified, dateWidth(view->fontMetrics()));
}
