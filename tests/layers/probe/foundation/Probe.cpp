// A service below the platform seam including a UI header.
#include <QWidget>
#include <vector>
