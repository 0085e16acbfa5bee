#pragma once
// The pictures of one certificate of a partner approval, "[<title>]图片" (five slots
// PIC<index>1-5 of the partner's picture row), and of a drug approval's documents, "批文图片"
// (TFormGSP_OfficialPic: ten slots PIC0-PIC9 of the approval row). 拍照 uses the camera of this
// computer, 选择 loads a JPEG file, 浏览 shows the picture (stamped "已审核" once the record is
// audited, in memory: the stored picture never changes), 删除 empties the slot. Nothing is
// written here: the approval dialog's next save writes the pictures with the record.

#include "QualificationApproval.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <vector>

class QPushButton;

class TFormGSP_CertificatesPic : public QDialog {
    Q_OBJECT
public:
    /// `index`: the certificate index as text ("0"-"10", "80", "90").
    TFormGSP_CertificatesPic(QWidget *owner, const QString &index, Gsp::QualificationApproval &approval);

    /// The buttons of a slot (1-5; the drug's 0-9): 拍照, 选择, 浏览, 删除.
    QPushButton *slotButton(int slot, int button) const;
    /// What 浏览 shows of a slot: the picture, stamped once the record is audited.
    QImage shownPicture(int slot) const;

public slots:
    void btCapture1Click(int slot);
    void btChoice1Click(int slot);
    void btBrowse1Click(int slot);
    void btDelete1Click(int slot);

protected:
    /// The drug's documents: slots 0-9 shown as 图片1-图片10.
    TFormGSP_CertificatesPic(QWidget *owner, Gsp::QualificationApproval &approval);

private:
    void build(const std::vector<int> &numbers);
    QString column(int slot) const;
    void setButtons();

    Gsp::QualificationApproval &m_approval;
    int m_index = 0;
    std::vector<int> m_slots;
    std::vector<std::array<QPushButton *, 4>> m_buttons;
};

class TFormGSP_OfficialPic : public TFormGSP_CertificatesPic {
    Q_OBJECT
public:
    TFormGSP_OfficialPic(QWidget *owner, Gsp::QualificationApproval &approval);
};
