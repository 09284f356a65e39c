// Start-up, the application object, the file type and the menu bar live here.
