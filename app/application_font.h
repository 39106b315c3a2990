#pragma once
class QApplication;

// Names the application and picks a font that shows the Chinese captions.
void setUpApplication(QApplication& app);
