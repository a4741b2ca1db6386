import QtQuick
import Pelumbra

// The controls' palette drawn from the theme, so tooltips, menus, fields and dialogs match.
Palette {
    window: Theme.panel
    windowText: Theme.primaryText
    base: Theme.ink
    alternateBase: Theme.panelRaised
    text: Theme.primaryText
    button: Theme.panelRaised
    buttonText: Theme.primaryText
    brightText: Theme.ink
    highlight: Theme.aqua
    highlightedText: Theme.ink
    placeholderText: Theme.tertiaryText
    toolTipBase: Theme.panelRaised
    toolTipText: Theme.primaryText
    light: Theme.panelRaised
    midlight: Theme.panelRaised
    mid: Theme.subtleLine
    dark: Theme.subtleLine
    shadow: Theme.subtleLine
}
