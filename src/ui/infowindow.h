#pragma once
// The info window: program name, version, version date and the change history.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace stelvar {

class PaintedPicture;

inline constexpr char Version[] = "1.003";
inline constexpr char VerDate[] = "15.Nov 2018";

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent);

    void btnCloseClick();

private:
    void FormCreate();

    PaintedPicture* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblDate = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace stelvar
