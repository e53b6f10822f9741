#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class TCaptionPanel;
class TCheckBox;
class TGlyphButton;
class TPlainTextMemo;
class WindowPlacement;

/**
 * The main window formMain: the address field, the link-text option and Encode above
 * the message panel, which holds the result area (label, result box and Copy); the
 * credit line is docked to the bottom. The address is checked on every change and the
 * shown result follows the address and the option.
 */
class TformMain : public QWidget
{
    Q_OBJECT

public:
    explicit TformMain(QWidget *parent = nullptr);
    ~TformMain() override;

    /** The first show places the window before it is mapped, so it appears where it stays. */
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createResultArea();
    void createCredit();
    void setTabOrderChain();
    void connectHandlers();

    void FormShow();
    void FormResize();
    void edEmailChange();
    void cbAddressInLinkClick();
    void btnEncodeClick();
    void memoResultChange();
    void btnCopyClick();

    void ShowResultArea(bool show);
    void RefreshState();
    bool CheckAddress();
    QString BuildAnchor() const;
    void SelectPlaceholder();

    void showAnchor();
    void setResultText(const QString &text);
    std::string addressBytes() const;

    QLabel *lblEmail = nullptr;
    QLineEdit *edEmail = nullptr;
    TGlyphButton *btnEncode = nullptr;
    TCaptionPanel *pnlMsg = nullptr;
    QLabel *lblResult = nullptr;
    TPlainTextMemo *memoResult = nullptr;
    TGlyphButton *btnCopy = nullptr;
    TCheckBox *cbAddressInLink = nullptr;
    QLabel *lblCopyright = nullptr;
    bool m_firstShowDone = false;
    std::unique_ptr<WindowPlacement> m_placement;
};
