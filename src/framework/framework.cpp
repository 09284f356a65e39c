// The window, control, menu and dialog services on Qt 6 live in this folder.
