#include "ui/application.h"

int main(int argc, char** argv)
{
    return tavrino::RunApplication(argc, argv);
}
