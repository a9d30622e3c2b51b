// The process entry: the application, its main window, and the loop.
#include <exception>

#include "app/GLmain.h"
#include "platform/application.h"

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(FormMain);
    Application->Run();
  } catch (const std::exception& E) {
    Application->ShowException(E);
  }
  return 0;
}
