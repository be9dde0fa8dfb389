// The letter record on a real store file with four children and a year of play each (forty
// results a day, every day): recording one more result, choosing the next words, and the size
// of the store file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "shell/profiles.h"
#include "shell/progress.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 365;
constexpr int kResultsADay = 40;
constexpr int kToday = 20000 + kDays;

// The words of the lessons, each as its letters' names (content/words.tsv, content/letters.tsv).
std::vector<std::vector<std::string>> lessonWords() {
    std::map<std::string, std::string> nameOf;
    for (const shell::LetterInfo& l : shell::alphabet()) nameOf[l.letter] = l.name;
    std::vector<std::vector<std::string>> words;
    std::ifstream in(fs::path(ZORANO_BENCH_SOURCE_DIR) / "content/words.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (std::exchange(header, false)) continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
        if (fields.size() < 3) continue;
        std::vector<std::string> letters;
        std::istringstream spelled(fields[2]);
        for (std::string l; spelled >> l;)
            if (nameOf.count(l)) letters.push_back(nameOf[l]);
        words.push_back(letters);
    }
    return words;
}

// A data folder holding four children with a year of results each, made once.
class YearOfPlay {
public:
    YearOfPlay() {
        std::string pattern = (fs::temp_directory_path() / "zorano-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        words_ = lessonWords();
        SqlitePreferences prefs(preferencesFile(folder_));
        shell::Profiles profiles(prefs);
        for (int i = 1; i < shell::kMaxProfiles; ++i) profiles.add("gav-picture", "");
        std::mt19937 rng(4);
        std::bernoulli_distribution right(0.8);
        for (const shell::Profile& child : profiles.list()) {
            shell::LetterBook book(prefs, child.id);
            for (int day = 0; day < kDays; ++day)
                for (int r = 0; r < kResultsADay; ++r) {
                    const auto& word = words_[rng() % words_.size()];
                    const size_t at = rng() % word.size();
                    const bool ok = right(rng);
                    book.record({word[at], shell::formInWord(word, at), ok,
                                 ok ? "" : word[(at + 1) % word.size()], 20000 + day},
                                20);
                }
        }
        prefs.save();
    }
    ~YearOfPlay() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path file() const { return preferencesFile(folder_); }
    const std::vector<std::vector<std::string>>& words() const { return words_; }

private:
    fs::path folder_;
    std::vector<std::vector<std::string>> words_;
};

YearOfPlay& yearOfPlay() {
    static YearOfPlay year;
    return year;
}

// One result as a piece placement records it: the child's letters read from the store, the
// result added and written, as the store holds it until its next save.
void BM_RecordResult(benchmark::State& state) {
    SqlitePreferences prefs(yearOfPlay().file());
    const int child = shell::Profiles(prefs).current();
    int n = 0;
    for (auto _ : state) {
        shell::LetterBook book(prefs, child);
        book.record({"zhe", shell::LetterForm::alone, ++n % 3 == 0, "ze", kToday}, 5);
        benchmark::DoNotOptimize(book);
    }
}
BENCHMARK(BM_RecordResult)->Name("Progress/RecordResult")->Unit(benchmark::kMicrosecond);

// The same with the save that makes it durable (one transaction, flushed to the disk).
void BM_RecordResultAndSave(benchmark::State& state) {
    SqlitePreferences prefs(yearOfPlay().file());
    double previous = 0;
    for (auto _ : state) {
        shell::recordForCurrentChild(prefs, {"zhe", shell::LetterForm::alone, true, "", kToday},
                                     previous += 5);
    }
}
BENCHMARK(BM_RecordResultAndSave)
    ->Name("Progress/RecordResultAndSave")
    ->Unit(benchmark::kMicrosecond);

// The next five words after a lesson, among all 55, for the child playing.
void BM_ChooseNextWords(benchmark::State& state) {
    SqlitePreferences prefs(yearOfPlay().file());
    const int child = shell::Profiles(prefs).current();
    std::mt19937 rng(9);
    for (auto _ : state) {
        shell::LetterBook book(prefs, child);
        auto picks = shell::chooseNext(yearOfPlay().words(), book, kToday, 5, rng);
        benchmark::DoNotOptimize(picks);
    }
}
BENCHMARK(BM_ChooseNextWords)->Name("Progress/ChooseNextWords")->Unit(benchmark::kMicrosecond);

// The store file with the four children's year: under 2 MB, or the benchmark fails.
void BM_StoreSize(benchmark::State& state) {
    const auto bytes = static_cast<double>(fs::file_size(yearOfPlay().file()));
    for (auto _ : state) benchmark::DoNotOptimize(bytes);
    state.counters["store_kb"] = bytes / 1024;
    if (bytes >= 2.0 * 1024 * 1024) state.SkipWithError("the store is 2 MB or more");
}
BENCHMARK(BM_StoreSize)->Name("Progress/StoreSizeFourChildrenAYear")->Iterations(1);

}  // namespace
}  // namespace zorano
