// The PDF printer on QTextDocument and QPdfWriter.
#include "pdf/html_pdf.h"

#include "core/report/commissioning_report.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

namespace kw::pdf {

namespace {

// Dots per inch of the page: fine enough for the hatching lines, small enough for the file.
constexpr int kResolution = 300;
constexpr double kMarginMm = 12;

// The cells of the two hatched colours get a brush of diagonal lines over white; the text layout
// draws a cell's brush as it is.
void hatchCells(QTextFrame* frame) {
    const QColor hatched(report::kHatchedColour);
    const QColor hatchedConflict(report::kHatchedConflictColour);
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame* child = it.currentFrame();
        if (!child)
            continue;
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    QTextTableCellFormat format = cell.format().toTableCellFormat();
                    const QColor colour = format.background().color();
                    if (format.background().style() == Qt::NoBrush ||
                        (colour != hatched && colour != hatchedConflict))
                        continue;
                    QBrush lines(colour == hatched ? QColor(0x70, 0x70, 0x70) : QColor(0xD0, 0, 0),
                                 Qt::BDiagPattern);
                    // The pattern repeats every 8 device pixels: at 300 dpi lines 2 mm apart
                    // need it six times larger.
                    lines.setTransform(QTransform::fromScale(6, 6));
                    format.setBackground(lines);
                    cell.setFormat(format);
                }
        }
        hatchCells(child);
    }
}

// Qt's own notes (a missing runtime folder, fonts it substitutes) are no business of a command-line
// user: while the printer runs its own application they are dropped.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class OwnApplication {
public:
    OwnApplication() {
        if (QCoreApplication::instance())
            return;
        m_previous = qInstallMessageHandler(dropMessage);
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    ~OwnApplication() {
        if (!m_app)
            return;
        m_app.reset();
        qInstallMessageHandler(m_previous);
    }
    OwnApplication(const OwnApplication&) = delete;
    OwnApplication& operator=(const OwnApplication&) = delete;

private:
    // The application takes its arguments by reference and removes those it reads.
    char m_name[8] = "kw52917";
    char m_platform[10] = "-platform";
    char m_offscreen[10] = "offscreen";
    char* m_argv[4] = {m_name, m_platform, m_offscreen, nullptr};
    int m_argc = 3;
    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace

bool available() {
    return true;
}

Status printHtml(const std::string& html, const std::filesystem::path& file) {
    // The text layout needs the font database, which needs a GUI application; kw52917 has none.
    const OwnApplication app;

    QTextDocument document;
    document.setHtml(QString::fromStdString(html));
    hatchCells(document.rootFrame());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("KW52917"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        document.print(&writer);
    }
    const QByteArray bytes = buffer.data();
    if (bytes.isEmpty())
        return Status::failure(pathText(file) + ": the PDF could not be laid out");
    return saveFileAtomic(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace kw::pdf
