// The UI host on a real Win32 dialog.
