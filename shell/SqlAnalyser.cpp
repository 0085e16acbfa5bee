/*
 * Routes the text of a memo either to the account set's database or to the arithmetic evaluator
 * and hands back the result memo's new text. run() picks the path by the text's first word; a
 * select's rows are loaded into a RowSetModel, laid out as fixed-width text and then become the
 * model behind result(). A refused or failing command shows a message and returns the old text, so
 * the caller can put the return value into the memo in every case.
 */
#include "SqlAnalyser.h"

#include "ArithmeticExpression.h"
#include "Gbk.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kCaption = QStringLiteral("提示：");
const QString kNotAdministrator = QStringLiteral("您不是[系统管理员]，不能执行此项操作！");

QString startOf(const QString &text) { return text.trimmed().toLower(); }

// A zero or negative count gives no blanks, which is how padded() passes a long value through
// uncut: width 5 with a 7-byte value asks for 5 + 1 - 7 = -1 blanks, while a 2-byte value gets 4
// and fills 6.
QString blanks(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

// A value padded with blanks to the column's width + 1; a longer value is not cut.
QString padded(const QString &text, int width) { return text + blanks(width + 1 - Gbk::byteWidth(text)); }

} // namespace

SqlAnalyser::SqlAnalyser(TFormDM &dm)
    : m_dm(dm), m_result(std::make_unique<RowSetModel>()),
      m_seconds([] { return QDateTime::currentSecsSinceEpoch(); })
{
}

SqlAnalyser::~SqlAnalyser() = default;

bool SqlAnalyser::IsStatement(const QString &text, bool withSelect)
{
    const QString t = startOf(text);
    for (const char *word : {"update", "delete", "insert", "alter", "drop"})
        if (t.startsWith(QLatin1String(word)))
            return true;
    return withSelect && t.startsWith(QLatin1String("select"));
}

bool SqlAnalyser::isAdministrator() const
{
    return m_dm.SessionOperator.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

void SqlAnalyser::say(const QString &text) { m_dm.prompter().inform(text, kCaption); }

void SqlAnalyser::refuse() { m_dm.prompter().warn(kNotAdministrator, kCaption); }

QString SqlAnalyser::run(const QString &statement, const QString &resultText)
{
    if (statement.isEmpty())
        return resultText;
    if (IsStatement(statement))
        return runStatement(statement, resultText);
    return runCalculation(statement, resultText);
}

// A memo that ends without a line break gets two of them before the block, one that ends with a
// break gets one more, and an empty memo none.
QString SqlAnalyser::block(const QStringList &lines, const QString &resultText) const
{
    // An empty line separates the block from what the memo already holds.
    QString out = resultText;
    if (!out.isEmpty()) {
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out + lines.join(QLatin1Char('\n'));
}

QString SqlAnalyser::runStatement(const QString &text, const QString &resultText)
{
    // Statements are the administrator's tool: the text goes to the database as typed.
    if (!isAdministrator()) {
        refuse();
        return resultText;
    }
    Db::Connection &db = m_dm.MainConnection;
    const qint64 start = m_seconds();
    try {
        // Anything but a select changes neither the memo nor result(); only the message reports
        // it.
        if (IsStatement(text, false)) {
            db.exec(text);
            say(QStringLiteral("操作成功(耗时") + QString::number(m_seconds() - start) + QStringLiteral("秒)！"));
            return resultText;
        }
        const Db::Rows rows = db.select(text);
        // Taken before the layout, so the time shown is that of the select and not of building the
        // text.
        const qint64 seconds = m_seconds() - start;
        if (rows.empty()) {
            say(QStringLiteral("无符合条件的数据！"));
            return resultText;
        }
        auto model = std::make_unique<RowSetModel>();
        model->load(rows);

        // The display width of a column: a text column's declared length, otherwise (lengths the
        // database does not report, numbers, dates) the widest of its title and values.
        std::vector<int> widths;
        for (int c = 0; c < model->fieldCount(); ++c) {
            const DataField &f = model->fieldAt(c);
            int w = 0;
            if (f.kind == FieldKind::Text && f.size > 0) {
                w = f.size;
            } else {
                w = Gbk::byteWidth(f.title());
                for (int r = 0; r < model->rowCount(); ++r)
                    w = std::max(w, Gbk::byteWidth(model->displayText(r, c)));
            }
            widths.push_back(w);
        }
        QString header;
        for (int c = 0; c < model->fieldCount(); ++c)
            header += padded(model->fieldAt(c).title(), widths[size_t(c)]);
        // Measured in GBK bytes like the columns, where a Chinese character counts as two, so the
        // rule is as long as the header looks in a fixed-width font.
        const QString rule(Gbk::byteWidth(header), QLatin1Char('-'));
        QStringList lines{rule, header, rule};
        QString line;
        for (int r = 0; r < model->rowCount(); ++r) {
            line.clear();
            for (int c = 0; c < model->fieldCount(); ++c)
                line += padded(model->displayText(r, c), widths[size_t(c)]);
            lines << line;
        }
        lines << QString(Gbk::byteWidth(line), QLatin1Char('-'));
        lines << QStringLiteral("本次查询耗时") + QString::number(seconds) + QStringLiteral("秒,共")
                     + QString::number(model->rowCount()) + QStringLiteral("条记录");
        // Handed over last: a database error on the way here leaves result() on the rows of the
        // earlier select.
        replaceResult(std::move(model));
        return block(lines, resultText);
    } catch (const Db::Error &) {
        m_dm.prompter().warn(QStringLiteral("命令有误！"), kCaption);
        return resultText;
    }
}

QString SqlAnalyser::runCalculation(const QString &text, const QString &resultText)
{
    // run() has looked at the start of the text only, so for other operators a semicolon or a
    // statement word anywhere in it is refused here: "1+1;" gets this far and no further.
    if (!isAdministrator()) {
        const QString t = text.toLower();
        bool statementWords = t.contains(QLatin1Char(';'));
        for (const char *word : {"select", "update", "delete", "insert", "alter", "drop"})
            statementWords = statementWords || t.contains(QLatin1String(word));
        if (statementWords) {
            refuse();
            return resultText;
        }
    }
    const ArithmeticExpression::Result r = ArithmeticExpression::Evaluate(text);
    if (!r.ok) {
        m_dm.prompter().warn(QStringLiteral("命令有误！原因：") + r.error, kCaption);
        return resultText;
    }
    QString expression = text;
    while (expression.endsWith(QLatin1Char('\n')) || expression.endsWith(QLatin1Char('\r')))
        expression.chop(1);
    return block({expression, QStringLiteral("=") + ArithmeticExpression::Format(r.value)}, resultText);
}

void SqlAnalyser::replaceResult(std::unique_ptr<RowSetModel> rows)
{
    // The old model lives in this local until the function returns. Assigning straight to m_result
    // would destroy it while the listener's grid still points at it.
    std::unique_ptr<RowSetModel> previous = std::move(m_result);
    m_result = std::move(rows);
    if (m_listener)
        m_listener(*m_result);
}

void SqlAnalyser::clearResult() { replaceResult(std::make_unique<RowSetModel>()); }

bool SqlAnalyser::openFile(const QString &fileName, QString &text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_dm.prompter().error(QStringLiteral("打开文件失败！原因：") + f.errorString());
        return false;
    }
    text = Gbk::decodeUtf8OrGbk(f.readAll());
    // Kept only once the file was opened, so a failed attempt leaves the earlier name for
    // saveFile().
    m_fileName = fileName;
    return true;
}

bool SqlAnalyser::saveFile(const QString &text, const QString &fileName)
{
    const QString target = fileName.isEmpty() ? m_fileName : fileName;
    QSaveFile f(target);
    // The empty name is tested first, before anything is opened. QSaveFile writes to a temporary
    // file and puts it in place in commit(), so a failure at any step leaves the old file as it
    // was.
    if (target.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        m_dm.prompter().error(QStringLiteral("保存失败！原因：") + f.errorString());
        return false;
    }
    m_fileName = target;
    return true;
}
