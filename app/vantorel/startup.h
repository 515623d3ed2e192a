#pragma once

class QApplication;

// The program after its application object exists: builds the window,
// shows it maximised, runs the event loop and tears the window down.
int runVantorel(QApplication& app);
