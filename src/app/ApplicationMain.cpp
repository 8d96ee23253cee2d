#include "app/AppInfo.h"
#include "util/Log.h"

int main(int, char**) {
    LOG("==== ", app::AppInfo::banner(), " ====");
    return 0;
}
