#pragma once
// The purchase acceptance (YSD) as its window works it, without widgets: the quality acceptance
// of arrived goods line by line, with the accepted quantity HGSL, the sampling and quality
// columns, a second acceptor's sign-off and up to ten inspection-report pictures per line. It is
// the receiving note's window with its own columns and checks (ReceivingNote), and posts nothing.
//
// Its sources are an audited order (ID_DHD) or an audited receiving note (ID_SHD); either one
// lifts the GSP rule of line entry. LY_DHD carries the order on to the receipt made from the
// acceptance, which moves that order's received quantities.
//
// The inspection pictures are the YSD_TP rows of the acceptance (one per line that has any,
// SN = the line's XH), read when the pictures of a line are first opened, kept in memory until
// the acceptance is saved and written in its save's transaction.

#include "ReceivingNote.h"
#include "RowSet.h"

class PurchaseAcceptance : public ReceivingNote {
    Q_OBJECT
public:
    /// The second acceptor's password sign-off for the department and post: true with the
    /// employee who signed.
    using SignOff = std::function<bool(const QString &department, const QString &post, QString &code, QString &name)>;

    static BillKind Kind();
    static PurchaseAcceptance *of(BillModel &model);

    PurchaseAcceptance(BillModel &model, Services services = {}, SignOff signOff = {});

    /// "采购收货单(&S)": the lines of an audited, unreferenced receiving note.
    bool takeOverNote();

    /// What the barcode box did with a text.
    enum class BoxResult { Empty, Quantity, Price, Drug, Refused };
    /// Edit_CodebarKeyPress on Enter.
    BoxResult barcodeEntered(const QString &text);

    /// "签字": the second acceptor of the current line. True when someone signed.
    bool signSecond();

    // Pictures.

    /// The picture set (YSD_TP rows of the acceptance shown); empty until loaded.
    RowSet &pictures() { return m_pictures; }
    bool picturesLoaded() const { return m_picturesLoaded; }
    /// "图片": reads the set when it is not loaded and makes the current line's row current
    /// (appended when it has none). False when no line is current or the set cannot be read;
    /// `readOnly` is the acceptance's SH ("T" on an audited acceptance).
    bool openPictures(QString &readOnly);

protected:
    QString handlerCaption() const override { return QStringLiteral("验收人"); }
    QString handlerPost() const override { return QStringLiteral("验收岗"); }
    QString printTitle() const override { return QStringLiteral("采购验收单"); }
    QString gspRefusal() const override;
    void lineDefaults(int row) override;
    void lineEntered(int row) override;
    void quantityChanged(int row) override;
    void orderLineTaken(int row, const Db::Row &orderLine, const Db::Row &orderHeader) override;
    QString lineFinding(int row, bool &fault) override;
    void numberChanged() override;

private:
    void writePictures(Db::Connection &db, const QString &number);
    void lineRemoved(int row);

    SignOff m_signOff;
    MapRowSet m_pictures;
    bool m_picturesLoaded = false;
};
