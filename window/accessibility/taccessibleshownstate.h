#pragma once

class QWidget;

/**
 * Tells assistive technology on Linux that a widget shown again is visible. Qt's AT-SPI bridge
 * tells only that it is showing; the accessibility library keeps the state it read while the
 * widget was hidden, and Orca's flat review, which asks for both, leaves the widget out.
 */
class TAccessibleShownState
{
public:
    /// Says that \a widget is visible, where Qt's bridge to AT-SPI runs; elsewhere nothing.
    static void tellVisible(QWidget *widget);
};
