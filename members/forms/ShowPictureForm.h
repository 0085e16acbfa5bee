#pragma once
// "药品图片(例)": up to five pictures of a drug (slots "图片1" … "图片5", a slot with a picture
// captioned blue) and its indications "功能主治：". Taking, choosing and deleting pictures need
// the other-right YPTZ. The window's size is kept in its section of Default.ini.

#include "DrugPictures.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormShowPicture : public QDialog {
    Q_OBJECT
public:
    TFormShowPicture(QWidget *owner, const QString &drugCode, const QString &deptCode);
    ~TFormShowPicture() override;

    /// The window for a drug; the caller shows it modally and frees it.
    static std::unique_ptr<TFormShowPicture> CreateForDrug(QWidget *owner, const QString &drugCode, const QString &deptCode);
    /// Makes the window the viewer of DMForm::ShowDrugPicture.
    static void InstallAsViewer();

    DrugPictures &pictures() { return *m_pictures; }
    /// Chooses a slot (1 to 5) and shows its picture.
    void chooseSlot(int slot);

    QLabel *Image1;
    QPushButton *btnSlot[DrugPictures::kSlots];
    QPlainTextEdit *memYT;
    QPushButton *btnTake, *btnChoose, *btnDelete, *btnExit;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void takePicture();
    void choosePicture();
    void deletePicture();
    void paintSlots();

    std::unique_ptr<DrugPictures> m_pictures;
    bool m_shown = false;
    bool m_resized = false;
    bool m_closed = false;
};
