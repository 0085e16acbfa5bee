#pragma once
// The counter's keyboard beyond the sale's own keys: the hot-key actions of "XSD_POS" that jump
// between the screen's boxes, open the side windows and run the bill's buttons, and the tool
// buttons of the screen (grid columns, hot keys, consumption history, replenishment list).

class QLabel;
class TFormXS_XSD_POS;

class CounterKeys {
public:
    explicit CounterKeys(TFormXS_XSD_POS &form);

    /// Adds the tool buttons to the screen.
    void addToolButtons();
    /// Runs the action of hot key `command`; false for an action that is not one of these (the
    /// screen's own keys then get it).
    bool run(int command);

    void tbSZBLClick();
    void tbHotKeyClick();
    void tbXFClick();
    void tbBHClick();
    /// 提单: a held sale taken back into the screen.
    void btTDClick();
    /// 接单: an online-store order taken over as the lines of the sale.
    void tbTakeOrderClick();

private:
    void insuranceCard();
    void signOffDiscount();
    void hideStockColumn();

    TFormXS_XSD_POS &m_form;
    QLabel *m_balance = nullptr; // stGRZHYE
};
