// The main window, the progress window, the about box and the hyperlink label live here.
