// Made store-before-profiles.sqlite with the store code of the commit before profiles
// (e0b0255): g++ -std=c++20 -I<that tree> this.cc <that tree>/platform/{sqlite_preferences,data_folder,log}.cpp -lsqlite3
// Writes a preference store with today's (before profiles) store code: one child's saved state.
#include "platform/sqlite_preferences.h"
int main(int, char** argv) {
    zorano::SqlitePreferences p(argv[1]);
    p.setInt("store", 2); p.setString("M_store", "2");
    p.setString("m_sarial", "SNdevice-7"); p.setInt("coins", 130);
    p.setString("lastLesson", "L3-2"); p.setInt("helpquiz", 1);
    p.setString("savedName", "سارا"); p.setInt("frun", 2);
    p.setString("childName", "سارا"); p.setString("childAge", "6"); p.setString("city", "تبریز");
    p.setString("phoneNumber", "09120000000"); p.setInt("init phone", 1); p.setInt("send", 1);
    p.setInt("bksound", 1); p.setInt("bksoundgame", 0); p.setInt("rating", 3); p.setInt("kpi", 4);
    p.save();
}
