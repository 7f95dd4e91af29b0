/*
 * Serves the tables' phones and the director's page over HTTP and writes the results they send
 * into the session file. A login by code opens a seat; a table's form then passes through Check,
 * which gives out a nonce, and Confirm, which spends it and queues a job. Request threads read a
 * shared snapshot, while one writer thread takes the queue in batches, decides every job under the
 * session lock, commits, and installs the new snapshot. A publisher thread renews the site when a
 * traveller completes. Seats, failures, snapshot, corrections, latest results and queue have
 * separate mutexes.
 */
#include "tools/bridgetool/serve_http.h"

#include <pthread.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_record.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/scoring_choice.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_lock.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/director_page.h"
#include "scorer/tables/table_pages.h"
#include "scorer/tables/table_round.h"
#include "tools/bridgetool/pair_names.h"
#include "tools/bridgetool/messages.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/serve.h"

namespace bridgetool {

namespace tables = scorer::tables;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kMaxSeats = 4096;         // cookie sessions kept, the oldest dropped
constexpr std::size_t kNoncesPerSeat = 32;      // confirmations open at once on one phone
constexpr std::size_t kMaxClients = 8192;       // clients whose wrong codes are counted
constexpr std::size_t kLatestResults = 200;     // results the director's page keeps
constexpr std::size_t kMaxLeadLength = 3;
// A client's count of wrong codes starts again from 0 once this long has passed since its last
// one. CountFailure also uses it to choose which clients to forget when the map is full.
constexpr auto kFailureMemory = std::chrono::minutes(1);

// Two hex digits for each random byte, so RandomHex(16) gives 32 characters. SeatOf and TakeNonce
// test for that length: a change of the size here or at the callers must change them too.
std::string RandomHex(std::size_t bytes) {
  std::vector<std::uint8_t> random(bytes);
  std::size_t filled = 0;
  while (filled < bytes) {
    // getrandom may be interrupted by a signal or give fewer bytes than asked, so the loop goes on
    // from what is filled. Any other failure throws, so that no id or token is made from bytes
    // left at zero.
    const ssize_t got = ::getrandom(random.data() + filled, bytes - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw archive::RunTimeError(errno, "no random bytes: " + std::string(std::strerror(errno)));
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : random) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Called from the writer and the publisher threads, hence localtime_r, which fills the caller's
// own struct instead of a shared one.
std::string TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A number of at most `digits` digits, nothing else, within low .. high.
std::optional<int> SmallNumber(std::string_view text, int low, int high, std::size_t digits = 3) {
  // A leading zero is refused, so a number has one spelling: "7" is read and "07" is not, while
  // "0" by itself passes on to the range check. With the default of three digits the value is at
  // most 999 and cannot overflow the int.
  if (text.empty() || text.size() > digits || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The value of a cookie in the request's Cookie header.
std::string CookieOf(const httplib::Request& request, std::string_view name) {
  // Walks the parts between semicolons. In "a=1; seat=xyz" the first part is "a=1", the second is
  // " seat=xyz", which loses its space and gives "xyz". The first cookie of the name wins, and
  // none gives an empty string.
  const std::string header = request.get_header_value("Cookie");
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string_view part(header.data() + at, end - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // The character after the name must be the equals sign; otherwise a cookie whose name merely
    // begins with the wanted one would match.
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
    at = end + 1;
  }
  return {};
}

// The headers go with every page and refusal sent from here. The pages carry tokens and nonces, so
// they are not to be stored. The content policy lets through inline styles, data: images and forms
// to this server; a script or an outside resource added to a page would be blocked until the
// policy names it.
void SendPage(httplib::Response& response, int status, const std::string& html) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'self'; "
                      "frame-ancestors 'none'");
  response.set_content(html, "text/html; charset=utf-8");
}

// The default way back suits the tables' routes. The director's routes must pass their own, or a
// refusal would lead the director to a table's page.
void Refuse(httplib::Response& response, int status, std::string_view message, std::string_view back = "/table") {
  SendPage(response, status, tables::RefusalPageHtml(message, back));
}

// No expiry is given, so the browser drops the cookie with its session. HttpOnly hides it from
// scripts, and SameSite=Strict keeps it out of requests that start on another site.
void SetCookie(httplib::Response& response, std::string_view name, std::string_view value) {
  response.set_header("Set-Cookie", std::string(name) + "=" + std::string(value) + "; HttpOnly; SameSite=Strict; Path=/");
}

// One value of a form field: absent counts as empty; a field given twice or
// too long is refused.
struct FormReading {
  // bad stays set once a field has set it, so a caller can read all its fields and test once.
  // Field still returns the offending value, so nothing read may be used before that test.
  const httplib::Request& request;
  bool bad = false;
  std::string Field(const std::string& name, std::size_t max_length) {
    const std::size_t count = request.get_param_value_count(name);
    if (count == 0) return {};
    std::string value = request.get_param_value(name);
    if (count > 1 || value.size() > max_length) bad = true;
    return value;
  }
};

// The board's fields of a table's or the director's form, the lead in
// capitals; its round and board are the caller's to read and check.
tables::PostedBoard BoardFieldsOf(FormReading& form) {
  tables::PostedBoard posted;
  posted.fields.level = form.Field("level", tables::kMaxFieldLength);
  posted.fields.strain = form.Field("strain", tables::kMaxFieldLength);
  posted.fields.doubling = form.Field("doubling", tables::kMaxFieldLength);
  posted.fields.declarer = form.Field("declarer", tables::kMaxFieldLength);
  posted.fields.tricks = form.Field("tricks", tables::kMaxFieldLength);
  posted.lead = form.Field("lead", kMaxLeadLength);
  // Done by hand for a to z alone, so it does not depend on the locale: "sk" becomes "SK". The
  // limit of three characters leaves room for a suit and a ten written as 10.
  for (char& c : posted.lead) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return posted;
}

// A form posted from a page of another site: its browser says so.
bool FromAnotherSite(const httplib::Request& request) {
  // Sec-Fetch-Site is judged first: any value but same-origin or none, same-site included, is
  // refused. Then Origin, when sent, must be this server's http address as the Host header gives
  // it. An Origin of "null" is refused; a request with neither header is let through, since some
  // clients send neither.
  const std::string fetch_site = request.get_header_value("Sec-Fetch-Site");
  if (!fetch_site.empty() && fetch_site != "same-origin" && fetch_site != "none") return true;
  const std::string origin = request.get_header_value("Origin");
  if (origin.empty() || origin == "null") return !origin.empty();
  return origin != "http://" + request.get_header_value("Host");
}

// A file as stat sees it: a file replaced by a rename is another inode.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  // A size of -1 stands for a file that is not there, which no existing file can have. Two stamps
  // of a missing file are equal, and the file's first appearance changes the stamp.
  off_t size = -1;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The bytes of a file from `from` to its end, at most `limit` of them.
Bytes ReadFileFrom(const std::filesystem::path& path, std::size_t from, std::uintmax_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  Bytes bytes;
  std::uint8_t buffer[1 << 16];
  // pread takes its own offset, so a short read is continued from where it ended.
  for (off_t at = static_cast<off_t>(from);;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is kept before close, which may change it.
      const int error = errno;
      ::close(fd);
      throw archive::RunTimeError(error, "read " + path.string() + ": " + std::strerror(error));
    }
    // A piece that would pass the limit is left out whole, not cut. With a limit of 100000 and two
    // full reads of 65536, the second would make 131072, so 65536 bytes are returned.
    if (got == 0 || bytes.size() + static_cast<std::size_t>(got) > limit) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    at += got;
  }
  ::close(fd);
  return bytes;
}

// A token or nonce as sent against the one kept, in time that depends on
// the kept one's length only.
bool SameToken(std::string_view sent, std::string_view kept) {
  // A difference in length is noted first but does not end the loop, which runs over the kept
  // token in any case. An empty kept token matches nothing, not even an empty one sent.
  unsigned differ = sent.size() == kept.size() && !kept.empty() ? 0u : 1u;
  for (std::size_t i = 0; i < kept.size(); ++i)
    differ |= static_cast<unsigned char>((i < sent.size() ? sent[i] : '\0') ^ kept[i]);
  return differ == 0;
}

}  // namespace

// --- The writer ---------------------------------------------------------

namespace {

// kWritten has two lives: Classify returns it to say that the job may be written, and it stands as
// the final answer once the commit has gone through. The refusals kNotItsBoard, kNotYet and
// kMovedOn concern one job; kBusy and kFailed are given to a whole batch.
enum class WriteStatus { kWritten, kNotItsBoard, kNotYet, kMovedOn, kBusy, kFailed };

struct WriteOutcome {
  // Starts as failed, so that an outcome nobody has decided cannot pass for a written one.
  WriteStatus status = WriteStatus::kFailed;
  std::string message;  // UTF-8
  int ns_score = 0;
  bool correction = false;
};

// One result on its way from a request thread to the writer. The request thread gives up the job
// in Submit and waits on the future of done; WriteBatch must set that promise exactly once, or the
// request would hang or the second set would throw.
struct WriteJob {
  int table = 0;
  bool director = false;
  tables::PostedBoard posted;
  tables::BoardResult result;
  std::promise<WriteOutcome> done;
};

// The session as the writer holds it between the read under the lock and
// the commit.
struct WorkingSession {
  Bytes image;
  // Held by pointer so that the state keeps its address when a WorkingSession is moved, as
  // WriteBatch does when it hands its session to Install.
  std::unique_ptr<scorer::SessionState> state = std::make_unique<scorer::SessionState>();
  scorer::SessionValue value;
  Bytes contracts;
};

}  // namespace

// Everything the server holds, behind the pointer of TableServer, so that the threads and route
// handlers can keep its address.
struct TableServer::Impl {
  explicit Impl(TableServerOptions o) : options(std::move(o)) {
    // A session given as a bare file name has an empty parent path; its directory is then the
    // current one.
    dir = options.session.parent_path().empty() ? std::filesystem::path(".") : options.session.parent_path();
    contract_path = FoundOrNamed(archive::ContractFileName(options.extension));
    archive_path = FoundOrNamed(archive::kPairArchiveFile);
  }

  std::filesystem::path FoundOrNamed(std::string_view name) const {
    if (auto found = archive::FindFile(dir, name)) return *found;
    return archive::ResolveFile(dir, name);
  }

  TableServerOptions options;
  std::filesystem::path dir;
  std::filesystem::path contract_path;  // as found at the start, or as it will be made
  std::filesystem::path archive_path;   // the pair archive, for the names
  httplib::Server server;
  int listening = -1;  // the socket the server binds, whose queue of connections is deepened

  // Seats and desks: cookie id -> what it lets in.
  struct Seat {
    int table = 0;  // 0: the director's desk
    std::string token;
    // The nonces given out and not yet spent, oldest first.
    std::deque<std::string> nonces;
  };
  std::mutex seats_mutex;
  std::unordered_map<std::string, Seat> seats;
  // The ids in the order of their logins, so that OpenSeat can find the oldest. Every id in seats
  // is here too; code that removes a seat must remove it from both.
  std::deque<std::string> seat_order;

  // Wrong codes by client address.
  struct Failures {
    int count = 0;
    Clock::time_point last;
    // True while a try of this client sleeps in WaitTurn. It turns away the client's other tries,
    // and keeps ClearFailures and the clean-up by age from dropping the entry meanwhile.
    bool waiting = false;
  };
  std::mutex failures_mutex;
  std::map<std::string, Failures> failures;

  // Results as they arrived, newest first.
  std::mutex latest_mutex;
  std::deque<tables::ArrivedResult> latest;
  // The publisher's last word for the director's page, guarded by latest_mutex like the results
  // above.
  std::string site_notice;

  // The writer's queue.
  std::mutex queue_mutex;
  std::condition_variable queue_ready;
  std::vector<std::unique_ptr<WriteJob>> queue;
  // Set once, by the destructor, and watched by both the writer and the publisher.
  bool stopping = false;
  std::thread writer;

  // The site, published again by its own thread when a traveller completes.
  std::mutex site_mutex;
  std::condition_variable site_ready;
  bool site_due = false;
  std::thread publisher;

  void Log(const std::string& line) {
    if (options.log) *options.log << "bridgetool: serve: " << line << std::endl;
  }

  // --- Seats ---------------------------------------------------------------

  std::string OpenSeat(int table) {
    // Each login makes a new seat, even from a phone that has one. Past 4096 seats the one opened
    // longest ago goes, however lately it was used, and its phone must log in again.
    std::lock_guard<std::mutex> guard(seats_mutex);
    std::string id = RandomHex(16);
    seats[id] = {table, RandomHex(16), {}};
    seat_order.push_back(id);
    while (seat_order.size() > kMaxSeats) {
      seats.erase(seat_order.front());
      seat_order.pop_front();
    }
    return id;
  }

  std::optional<Seat> SeatOf(const httplib::Request& request, std::string_view cookie) {
    const std::string id = CookieOf(request, cookie);
    // RandomHex(16) gave the id 32 characters, so any other length cannot be one and the lock is
    // not taken for it.
    if (id.size() != 32) return std::nullopt;
    std::lock_guard<std::mutex> guard(seats_mutex);
    auto found = seats.find(id);
    if (found == seats.end()) return std::nullopt;
    // The seat cookie must name a table's seat and the desk cookie the director's. Without this, a
    // table's id sent under the name desk would open the director's page.
    if ((cookie == "desk") != (found->second.table == 0)) return std::nullopt;
    // A copy, so that the caller needs no lock while it builds a page. Its nonces may be out of
    // date at once: they are changed through NewNonce, TakeNonce and GiveNonceBack, which work on
    // the seat itself.
    return found->second;
  }

  std::string NewNonce(const httplib::Request& request) {
    const std::string id = CookieOf(request, "seat");
    std::lock_guard<std::mutex> guard(seats_mutex);
    auto found = seats.find(id);
    // The seat may have been dropped since SeatOf found it. The empty nonce then given cannot be
    // confirmed, as TakeNonce asks for 32 characters.
    if (found == seats.end()) return {};
    std::string nonce = RandomHex(16);
    found->second.nonces.push_back(nonce);
    while (found->second.nonces.size() > kNoncesPerSeat) found->second.nonces.pop_front();
    return nonce;
  }

  // Takes the nonce from the seat: a second confirmation with it finds none.
  bool TakeNonce(const httplib::Request& request, std::string_view nonce) {
    const std::string id = CookieOf(request, "seat");
    std::lock_guard<std::mutex> guard(seats_mutex);
    auto found = seats.find(id);
    if (found == seats.end() || nonce.size() != 32) return false;
    auto& nonces = found->second.nonces;
    auto at = std::find_if(nonces.begin(), nonces.end(), [&](const std::string& n) { return SameToken(nonce, n); });
    if (at == nonces.end()) return false;
    nonces.erase(at);
    return true;
  }

  // Undoes TakeNonce after a write that failed, so that the same confirmation can be sent again.
  // The list is not trimmed here; the next NewNonce does that.
  void GiveNonceBack(const httplib::Request& request, const std::string& nonce) {
    const std::string id = CookieOf(request, "seat");
    std::lock_guard<std::mutex> guard(seats_mutex);
    auto found = seats.find(id);
    if (found != seats.end()) found->second.nonces.push_back(nonce);
  }

  // --- Wrong codes -----------------------------------------------------------

  // Waits out the client's slow-down; false when the client already has a
  // try waiting (it is refused at once, its code not looked at).
  bool WaitTurn(const std::string& client) {
    std::chrono::milliseconds wait{0};
    {
      std::lock_guard<std::mutex> guard(failures_mutex);
      auto found = failures.find(client);
      if (found != failures.end()) {
        Failures& f = found->second;
        if (Clock::now() - f.last > kFailureMemory) f.count = 0;
        if (f.waiting) return false;
        if (f.count > 0) {
          // Doubles with each wrong code up to a ceiling. With a first slow-down of 1 s and a last
          // of 8 s, counts of 1, 2, 3, 4 and 5 wait 1, 2, 4, 8 and 8 s. The exponent stops at 16
          // so that the shift stays within an int however high the count goes.
          wait = options.first_slowdown * (1 << std::min(f.count - 1, 16));
          wait = std::min(wait, options.last_slowdown);
          f.waiting = true;
        }
      }
    }
    if (wait.count() > 0) {
      // The sleep is outside the lock, so other clients log in meanwhile.
      std::this_thread::sleep_for(wait);
      std::lock_guard<std::mutex> guard(failures_mutex);
      // Looked up anew and not through a kept reference: CountFailure may have erased the entry
      // during the sleep.
      failures[client].waiting = false;
    }
    return true;
  }

  void CountFailure(const std::string& client) {
    std::lock_guard<std::mutex> guard(failures_mutex);
    // A new client when the map is full: first the clients whose last wrong code is over a minute
    // old are forgotten, and if that frees nothing, the first in order of address. A client
    // already in the map needs no room.
    if (failures.size() >= kMaxClients && failures.find(client) == failures.end()) {
      const auto now = Clock::now();
      for (auto it = failures.begin(); it != failures.end();)
        it = !it->second.waiting && now - it->second.last > kFailureMemory ? failures.erase(it) : std::next(it);
      if (failures.size() >= kMaxClients) failures.erase(failures.begin());
    }
    Failures& f = failures[client];
    if (Clock::now() - f.last > kFailureMemory) f.count = 0;
    ++f.count;
    f.last = Clock::now();
  }

  void ClearFailures(const std::string& client) {
    std::lock_guard<std::mutex> guard(failures_mutex);
    auto found = failures.find(client);
    // An entry with a try still waiting stays, since that try will come back to it when its sleep
    // ends.
    if (found != failures.end() && !found->second.waiting) failures.erase(found);
  }

  // --- Reading the session ---------------------------------------------------

  const std::filesystem::path& ContractPath() const { return contract_path; }

  // The session as it stands (a reader: the file is only ever replaced
  // whole, so no lock is needed).
  bool ReadWorking(WorkingSession& working) {
    working.image = archive::ReadWholeFile(options.session, scorer::kMaxSessionFileBytes);
    scorer::SessionFileCheck check = scorer::ReadSessionBytes(working.image, *working.state);
    if (check.status != scorer::SessionFileStatus::kReady) return false;
    working.value = scorer::SessionValueOf(*working.state, working.image);
    std::error_code error;
    const std::filesystem::path contracts = ContractPath();
    working.contracts = std::filesystem::is_regular_file(contracts, error)
                            ? archive::ReadWholeFile(contracts, archive::kNoSizeLimit)
                            : Bytes{};
    return true;
  }

  // What the pages show, read again only when a file of it changed: every
  // table's phone asks for its page after each result, and most of them
  // find the session as the last one read it.
  struct Snapshot {
    WorkingSession working;
    bool ready = false;                     // the session file is sound
    std::vector<scorer::PairLabel> labels;  // CP866, by pair number
    std::vector<scorer::PairLabel> names;   // the same in UTF-8
    std::array<FileStamp, 3> stamps;        // session, contracts, pair archive
  };
  std::mutex snapshot_mutex;
  // Replaced whole and not changed once it is here. A request keeps its own pointer, so the
  // snapshot it is drawing from lives on when a newer one takes its place.
  std::shared_ptr<const Snapshot> snapshot;

  // The corrections of the journal, read on from where the last reading
  // stopped: entries are only ever appended to a journal, and one rotated or
  // begun anew is another file. Only the director's page needs them: the
  // tables' pages never wait for the journal.
  struct JournalCorrections {
    FileStamp file;
    std::size_t read = 0;  // the bytes of the entries read that count
    tables::CorrectionMarks corrected;
  };
  std::mutex corrections_mutex;
  JournalCorrections journal_corrections;

  // The records corrected so far, as the journal of the session read now has them.
  const tables::CorrectedRecords& CorrectionsOf(const WorkingSession& working) {
    const std::filesystem::path journal = scorer::JournalPathOf(options.session);
    const FileStamp stamp = StampOf(journal);
    JournalCorrections& known = journal_corrections;
    // No journal, another file under the name, or one shorter than what was already read: the
    // marks gathered so far belong to something else, so the reading starts again from byte 0.
    if (stamp.size < 0 || stamp.device != known.file.device || stamp.inode != known.file.inode ||
        static_cast<std::size_t>(stamp.size) < known.read)
      known = {};
    known.file = stamp;
    if (stamp.size < 0) return known.corrected.now;
    const Bytes added = ReadFileFrom(journal, known.read, scorer::kMaxJournalFileBytes);
    if (added.empty()) return known.corrected.now;
    const scorer::JournalView view = scorer::ViewJournal(added, working.image);
    tables::AddCorrectedRecords(view.Counted(), working.value.header, known.corrected);
    // Moves on by the bytes that count, not by all the bytes read. If 300 bytes were added after
    // byte 1000 and 260 of them count, the next reading begins at 1260 and sees the remaining 40
    // again, together with what has followed them.
    known.read += view.counted_bytes;
    return known.corrected.now;
  }

  std::shared_ptr<const Snapshot> Current() {
    // Stamped before the read: a file replaced meanwhile is read again next time.
    const std::array<FileStamp, 3> stamps = {StampOf(options.session), StampOf(contract_path), StampOf(archive_path)};
    // Held through the read as well: when many phones ask right after a change, one request reads
    // the files and the others wait for its snapshot instead of each reading the session.
    std::lock_guard<std::mutex> guard(snapshot_mutex);
    if (snapshot && snapshot->stamps == stamps) return snapshot;
    auto fresh = std::make_shared<Snapshot>();
    // A damaged session is kept as a snapshot too, with ready false, so it is not read again until
    // one of the files changes. Every caller must test ready before it uses the session.
    fresh->ready = ReadWorking(fresh->working);
    fresh->labels = SessionPairLabels(dir);
    fresh->names = fresh->labels;
    for (scorer::PairLabel& label : fresh->names) label.name = archive::ToUtf8(label.name);
    fresh->stamps = stamps;
    snapshot = fresh;
    return snapshot;
  }

  // The session the writer committed becomes what the pages show, so that
  // the phones' pages after their results need not read it again.
  void Install(WorkingSession working) {
    // WriteBatch calls this with its session lock still held, after the commit, so the stamps are
    // those of the files just written and the next Current finds them unchanged.
    const std::array<FileStamp, 3> stamps = {StampOf(options.session), StampOf(contract_path), StampOf(archive_path)};
    auto fresh = std::make_shared<Snapshot>();
    fresh->working = std::move(working);
    fresh->ready = true;
    fresh->stamps = stamps;
    std::lock_guard<std::mutex> guard(snapshot_mutex);
    // The names come from the pair archive alone. While its stamp is the same they are copied from
    // the last snapshot, and the archive is not read again after every result.
    if (snapshot && snapshot->stamps[2] == stamps[2]) {
      fresh->labels = snapshot->labels;
      fresh->names = snapshot->names;
    } else {
      fresh->labels = SessionPairLabels(dir);
      fresh->names = fresh->labels;
      for (scorer::PairLabel& label : fresh->names) label.name = archive::ToUtf8(label.name);
    }
    snapshot = std::move(fresh);
  }

  // --- The writer ------------------------------------------------------------

  WriteOutcome Submit(std::unique_ptr<WriteJob> job) {
    // Taken before the job is moved into the queue: afterwards the writer may answer and destroy
    // it at any moment.
    std::future<WriteOutcome> done = job->done.get_future();
    {
      std::lock_guard<std::mutex> guard(queue_mutex);
      // Tested under the queue's lock, so a job is either refused here or in the queue before the
      // writer can see stopping with an empty queue; no request is left waiting for an answer.
      if (stopping) return {WriteStatus::kFailed, "Сервер останавливается", 0, false};
      queue.push_back(std::move(job));
    }
    queue_ready.notify_one();
    return done.get();
  }

  void WriterLoop() {
    for (;;) {
      std::vector<std::unique_ptr<WriteJob>> batch;
      {
        std::unique_lock<std::mutex> lock(queue_mutex);
        queue_ready.wait(lock, [&] { return stopping || !queue.empty(); });
        // An empty queue after the wait means that the server is stopping. Jobs still queued at
        // that moment are written first, since the thread ends on an empty queue and not on
        // stopping itself.
        if (queue.empty()) return;
        // Takes all that is waiting at once. Results that arrive while this batch is written
        // gather in the queue and share the next commit.
        batch.swap(queue);
      }
      WriteBatch(batch);
    }
  }

  // Every result waiting, written under one hold of the lock and in one
  // commit, each result its own journal entry (an entry or a correction of
  // its traveller) so that the history lists each and an undo can stop
  // between any two. Each job is answered once: written, refused, or (when
  // the lock could not be had or the commit failed) not written.
  void WriteBatch(std::vector<std::unique_ptr<WriteJob>>& batch) {
    std::vector<WriteOutcome> outcomes(batch.size());
    try {
      scorer::SessionLock lock(options.session, options.lock_wait);
      WorkingSession working;
      if (!ReadWorking(working)) throw archive::RunTimeError(EIO, "the session file is damaged");
      // A copy, because IntoImage changes working.image in place and the commit needs the bytes as
      // they were read.
      const Bytes before = working.image;
      std::vector<Bytes> images;
      std::vector<scorer::SessionChange> changes;
      bool completed = false;
      for (std::size_t i = 0; i < batch.size(); ++i) {
        // Decided on the session as the earlier jobs of the batch have left it. Of two results for
        // one board in the same batch, the second sees the first one already in place.
        WriteOutcome outcome = Classify(working, *batch[i]);
        if (outcome.status == WriteStatus::kWritten) {
          outcome.ns_score = Put(working, *batch[i]);
          const int t = batch[i]->posted.board;
          // IntoImage stands first because it must run for every result: with completed on the
          // left, the short circuit would skip it after the first completed traveller, and later
          // results would be missing from the image.
          completed = IntoImage(working, t) || completed;
          // Each image holds all the results before it too. With three jobs of which the second is
          // refused, there are two images: one with the first result, and one with the first and
          // the third.
          images.push_back(working.image);
          changes.push_back({outcome.correction ? scorer::JournalOperation::kCorrection
                                                : scorer::JournalOperation::kEntry,
                             static_cast<std::uint32_t>(t)});
        }
        outcomes[i] = std::move(outcome);
      }
      // A batch of refusals alone leaves the files and the snapshot untouched.
      if (!images.empty()) {
        CommitWorking(working, before, images, changes, completed);
        Install(std::move(working));
      }
      // After the commit, so that the director's list does not show a result that was not saved.
      for (std::size_t i = 0; i < batch.size(); ++i)
        if (outcomes[i].status == WriteStatus::kWritten) Arrived(*batch[i], outcomes[i]);
    } catch (const scorer::SessionBusy& busy) {
      // Overwrites every outcome, the single refusals included: without the lock nothing was
      // decided.
      for (WriteOutcome& outcome : outcomes) outcome = {WriteStatus::kBusy, busy.what(), 0, false};
    } catch (const std::exception& error) {
      Log(error.what());
      for (WriteOutcome& outcome : outcomes) outcome = {WriteStatus::kFailed, error.what(), 0, false};
    }
    // Outside the try block, so that the jobs are answered on every path, and after the lock has
    // been released.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->done.set_value(outcomes[i]);
  }

  // Whether the table (or the director) may write the result there now, and
  // as an entry or a correction.
  WriteOutcome Classify(const WorkingSession& working, const WriteJob& job) {
    // The contracts are not needed to decide, and reading them is most of a view's work.
    const tables::TableView view = tables::ViewOfTable(working.value, {}, job.table);
    // The director may write any board that is played at that table in that round, whether the
    // table has moved on or not, and it is journalled as a correction even when it is the first
    // result there. The table's own rules follow below.
    if (job.director) {
      if (!view.Board(job.posted.round, job.posted.board))
        return {WriteStatus::kNotItsBoard, "Эта сдача не играется за этим столом в этом туре", 0, false};
      return {WriteStatus::kWritten, {}, 0, true};
    }
    switch (tables::MayTableWrite(view, job.posted.round, job.posted.board)) {
      case tables::TableWrite::kEnter: return {WriteStatus::kWritten, {}, 0, false};
      case tables::TableWrite::kCorrect: return {WriteStatus::kWritten, {}, 0, true};
      case tables::TableWrite::kNotItsBoard:
        return {WriteStatus::kNotItsBoard, "Эта сдача не играется за вашим столом в этом туре", 0, false};
      case tables::TableWrite::kNotYet:
        return {WriteStatus::kNotYet, "Этот тур ещё не начался: сначала введите сдачи текущего тура", 0, false};
      case tables::TableWrite::kMovedOn: break;
    }
    return {WriteStatus::kMovedOn, "Стол уже перешёл к следующему туру: исправить эту сдачу может только судья", 0,
            false};
  }

  // Puts the result into its record and contract, as the entry screen
  // would; returns the NS score.
  int Put(WorkingSession& working, const WriteJob& job) {
    const tables::TableView view = tables::ViewOfTable(working.value, {}, job.table);
    const tables::TableBoard& board = *view.Board(job.posted.round, job.posted.board);
    const int t = board.board;
    const scorer::SessionHeader& header = working.value.header;
    std::vector<std::string> contracts = archive::ContractsOfTraveller(working.contracts, t, header.records);
    const int score = tables::EnterBoardResult(working.value.travellers.Traveller(t), contracts, board.record,
                                               job.result, tables::VulnerabilityOfBoard(t), header.method, header.top);
    // The contracts of one traveller are taken out, changed for this record, and put back into the
    // whole file's bytes. The record itself is changed in place in working.value, and reaches the
    // image through IntoImage.
    working.contracts = archive::WithContractsOfTraveller(working.contracts, t, contracts);
    return score;
  }

  // Traveller t, scored when complete as the entry screen scores it at F10,
  // into the image; true when it was scored.
  bool IntoImage(WorkingSession& working, int t) {
    const scorer::SessionHeader& header = working.value.header;
    std::span<scorer::TravellerRecord> records = working.value.travellers.Traveller(t);
    const bool complete = tables::TravellerComplete(working.value, t);
    if (complete) {
      const scorer::TravellerScoring scoring = scorer::ChooseTravellerScoring(header.method, false, true);
      scorer::ScoreTravellerAs(records, scoring, {header.discard_own, header.trimmed}, header.top);
    }
    const scorer::RecordRange range = scorer::TravellerRecordRange(t, header.records);
    // All the records of the traveller are encoded, not just the one entered, since scoring can
    // change every one of them. With a range that begins at record 10 and holds 5, the bytes from
    // 10 to 15 record sizes are replaced.
    for (std::size_t j = 0; j < range.count; ++j) {
      const scorer::TravellerRecordBytes bytes = scorer::EncodeTravellerRecord(records[j]);
      std::copy(bytes.begin(), bytes.end(),
                working.image.begin() + static_cast<std::ptrdiff_t>((range.first + j) * scorer::kTravellerRecordSize));
    }
    return complete;
  }

  // The images of the results, each journalled as its change, with the
  // contract file (and the results file for the site) in one commit.
  void CommitWorking(const WorkingSession& working, const Bytes& before, const std::vector<Bytes>& images,
                     const std::vector<scorer::SessionChange>& changes, bool completed) {
    const scorer::SessionHeader& header = working.value.header;
    std::vector<scorer::SessionStep> steps;
    for (std::size_t i = 0; i < images.size(); ++i) steps.push_back({images[i], changes[i]});
    // The results file is made when this batch scored a complete traveller and there is a site to
    // show it; otherwise the commit holds the session's steps and the contract file.
    const bool with_results = completed && options.site.has_value();
    const std::filesystem::path contract_path = ContractPath();
    scorer::CommitSessionSteps(options.session, before, steps, [&](archive::FileSetRewrite& files) {
      files.Add(contract_path, working.contracts);
      if (with_results) {
        // Figured from the final image, which holds every result of the batch.
        const scorer::SessionStandings standings =
            scorer::FinalStandings(scorer::SessionValueOf(header, working.image));
        const std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
        scorer::ResultsFileWriter(dir, options.extension, standings.totals, standings.results, labels).AddTo(files);
      }
    });
    if (with_results) {
      // Raised after the commit, so the publisher finds the new files in place. This thread does
      // not publish itself, as the tables' confirmations would then wait for the site.
      std::lock_guard<std::mutex> guard(site_mutex);
      site_due = true;
      site_ready.notify_one();
    }
  }

  // Adds one written result to the director's list, the director's own corrections included. The
  // pairs are not filled in here; DirectorData finds them when the page is drawn. The 201st result
  // pushes out the oldest.
  void Arrived(const WriteJob& job, const WriteOutcome& outcome) {
    tables::ArrivedResult arrived;
    arrived.table = job.table;
    arrived.round = job.posted.round;
    arrived.board = job.posted.board;
    arrived.contract = tables::ContractText(job.result);
    arrived.lead = job.posted.lead;
    arrived.ns_score = outcome.ns_score;
    arrived.correction = outcome.correction;
    arrived.time = TimeOfDay();
    std::lock_guard<std::mutex> guard(latest_mutex);
    latest.push_front(arrived);
    while (latest.size() > kLatestResults) latest.pop_back();
  }

  void PublisherLoop() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(site_mutex);
        site_ready.wait(lock, [&] { return stopping || site_due; });
        // Work that is due goes before stopping: the thread ends when it is woken with nothing to
        // publish.
        if (!site_due) return;
        // Cleared before the site is made, so a traveller that completes during the work raises it
        // again and gets another round. Several that complete before this point share one.
        site_due = false;
      }
      std::string notice;
      try {
        const PublishedSite published = PublishSite(dir, *options.site);
        notice = "Сайт обновлён в " + TimeOfDay() + ": страниц " + std::to_string(published.pages);
        for (const std::string& warning : published.warnings) Log("site: " + warning);
      } catch (const std::exception& error) {
        notice = "Сайт не обновлён: " + std::string(error.what());
        Log("site: " + std::string(error.what()));
      }
      std::lock_guard<std::mutex> guard(latest_mutex);
      site_notice = notice;
    }
  }

  // --- Routes ----------------------------------------------------------------

  void Routes() {
    server.Get(R"(/t/(\d{1,3}))", [this](const httplib::Request& q, httplib::Response& r) { TableLogin(q, r); });
    server.Get("/table", [this](const httplib::Request& q, httplib::Response& r) { TablePage(q, r); });
    server.Post("/table/check", [this](const httplib::Request& q, httplib::Response& r) { Check(q, r); });
    server.Post("/table/confirm", [this](const httplib::Request& q, httplib::Response& r) { Confirm(q, r); });
    server.Get("/d", [this](const httplib::Request& q, httplib::Response& r) { DirectorLogin(q, r); });
    server.Get("/director", [this](const httplib::Request& q, httplib::Response& r) { DirectorPage(q, r); });
    server.Post("/director/board", [this](const httplib::Request& q, httplib::Response& r) { DirectorBoard(q, r); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& r) {
      // The library calls this for error answers made by the handlers as well. Those already have
      // their page, and without this line it would be replaced by a general one.
      if (!r.body.empty()) return;
      const int status = r.status;
      if (status == 404) Refuse(r, 404, "Такой страницы нет", "");
      else if (status == 413) Refuse(r, 413, "Слишком большой запрос", "");
      else Refuse(r, status, "Запрос не принят", "");
    });
  }

  int TablesCount() const { return static_cast<int>(options.codes.table.size()); }

  void TableLogin(const httplib::Request& request, httplib::Response& response) {
    // Tables are numbered from 1 and the codes from 0: table 3 is checked against codes.table[2].
    const std::optional<int> table = SmallNumber(request.matches[1].str(), 1, TablesCount());
    if (!table) return Refuse(response, 404, "Такого стола нет", "");
    const std::string code = request.has_param("code") ? request.get_param_value("code") : std::string();
    if (!WaitTurn(request.remote_addr))
      return SendPage(response, 429, tables::LoginPageHtml(*table, "Слишком много попыток: подождите немного"));
    // The length is tested first, so an overlong text is not compared at all.
    if (code.size() > 32 ||
        !tables::CodesEqual(code, options.codes.table[static_cast<std::size_t>(*table - 1)])) {
      CountFailure(request.remote_addr);
      return SendPage(response, 403, tables::LoginPageHtml(*table, code.empty() ? "" : "Неверный код стола"));
    }
    ClearFailures(request.remote_addr);
    SetCookie(response, "seat", OpenSeat(*table));
    // A 303 makes the browser fetch the table's page with GET, at an address without the code, so
    // a reload shows the page and does not log in again.
    response.set_redirect("/table", 303);
  }

  void DirectorLogin(const httplib::Request& request, httplib::Response& response) {
    const std::string code = request.has_param("code") ? request.get_param_value("code") : std::string();
    if (!WaitTurn(request.remote_addr)) return Refuse(response, 429, "Слишком много попыток: подождите немного", "");
    if (code.size() > 32 || !tables::CodesEqual(code, options.codes.director)) {
      CountFailure(request.remote_addr);
      return Refuse(response, 403, "Неверный код судьи", "");
    }
    ClearFailures(request.remote_addr);
    // Table 0 marks the director's desk, the value SeatOf looks for under this cookie.
    SetCookie(response, "desk", OpenSeat(0));
    response.set_redirect("/director", 303);
  }

  void TablePage(const httplib::Request& request, httplib::Response& response, std::string notice = {}) {
    const std::optional<Seat> seat = SeatOf(request, "seat");
    if (!seat) return Refuse(response, 403, "Войдите по коду стола (QR-код на столе)", "");
    const std::shared_ptr<const Snapshot> now = Current();
    if (!now->ready) return Refuse(response, 500, "Файл сессии испорчен: обратитесь к судье", "");
    // The contracts are passed here because this page shows the results already entered; Check and
    // Classify decide without them and pass none.
    const tables::TableView view = tables::ViewOfTable(now->working.value, now->working.contracts, seat->table);
    SendPage(response, 200, tables::TablePageHtml({&view, now->names, seat->token, std::move(notice)}));
  }

  // The board's fields of a table's form; a refusal is already sent when
  // there are none.
  std::optional<tables::PostedBoard> ReadPosted(const httplib::Request& request, httplib::Response& response,
                                                const Seat& seat, bool confirm, std::string* nonce) {
    if (FromAnotherSite(request)) {
      Refuse(response, 403, "Форма отправлена с чужой страницы: ничего не записано");
      return std::nullopt;
    }
    FormReading form{request};
    const std::string token = form.Field("token", 64);
    if (!SameToken(token, seat.token)) {
      Refuse(response, 403, "Форма устарела или отправлена не с этого телефона: откройте страницу стола заново");
      return std::nullopt;
    }
    if (confirm) *nonce = form.Field("nonce", 64);
    const std::string round = form.Field("round", 3);
    const std::string board = form.Field("board", 3);
    tables::PostedBoard posted = BoardFieldsOf(form);
    // Tested after the last field is read, so one test covers them all, and before any of the
    // numbers is used.
    if (form.bad) {
      Refuse(response, 400, "Поле формы слишком длинное или повторено");
      return std::nullopt;
    }
    const std::optional<int> r = SmallNumber(round, 1, 99);
    const std::optional<int> b = SmallNumber(board, 1, scorer::kMaxTravellers);
    if (!r || !b) {
      Refuse(response, 400, "Номер тура или сдачи вне допустимых значений");
      return std::nullopt;
    }
    if (!tables::LeadIsValid(posted.lead)) {
      Refuse(response, 400, "Первый ход: масть (C, D, H, S) и карта (2–9, T или 10, J, Q, K, A), например SK");
      return std::nullopt;
    }
    posted.round = *r;
    posted.board = *b;
    return posted;
  }

  // The result of the posted fields, or the refusal sent.
  std::optional<tables::BoardResult> CheckedResult(const tables::PostedBoard& posted, httplib::Response& response) {
    const tables::BoardFormCheck check = tables::CheckBoardForm(posted.fields);
    if (!check.result) Refuse(response, 400, check.refusal);
    return check.result;
  }

  // Refuses a board the table cannot write now; true when it may.
  bool MayWrite(const tables::TableView& view, const tables::PostedBoard& posted, httplib::Response& response) {
    switch (tables::MayTableWrite(view, posted.round, posted.board)) {
      case tables::TableWrite::kEnter:
      case tables::TableWrite::kCorrect: return true;
      case tables::TableWrite::kNotItsBoard:
        Refuse(response, 403, "Эта сдача не играется за вашим столом в этом туре");
        return false;
      case tables::TableWrite::kNotYet:
        Refuse(response, 403, "Этот тур ещё не начался: сначала введите сдачи текущего тура");
        return false;
      case tables::TableWrite::kMovedOn:
        Refuse(response, 409, "Стол уже перешёл к следующему туру: исправить эту сдачу может только судья");
        return false;
    }
    return false;
  }

  // Builds the page but for its nonce, which the caller sets: a new one in Check, the returned one
  // in Confirm. The pairs are left out when the view lacks the round, as with the empty view of a
  // session that could not be read.
  tables::ConfirmPage ConfirmOf(const Seat& seat, const tables::TableView& view, const tables::PostedBoard& posted,
                                const tables::BoardResult& result, const std::vector<scorer::PairLabel>& names) {
    tables::ConfirmPage page;
    page.table = seat.table;
    page.posted = posted;
    page.result = result;
    page.vulnerability = tables::VulnerabilityOfBoard(posted.board);
    if (const tables::TableRound* round = view.Round(posted.round)) page.pairs = round->pairs;
    page.names = names;
    page.token = seat.token;
    return page;
  }

  // The first of the two steps of a table's result. Nothing is written: the values go back to the
  // phone in a confirmation page, with a fresh nonce that lets them be sent once.
  void Check(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Seat> seat = SeatOf(request, "seat");
    if (!seat) return Refuse(response, 403, "Войдите по коду стола (QR-код на столе)", "");
    const std::optional<tables::PostedBoard> posted = ReadPosted(request, response, *seat, false, nullptr);
    if (!posted) return;
    const std::optional<tables::BoardResult> result = CheckedResult(*posted, response);
    if (!result) return;
    const std::shared_ptr<const Snapshot> now = Current();
    if (!now->ready) return Refuse(response, 500, "Файл сессии испорчен: обратитесь к судье", "");
    const tables::TableView view = tables::ViewOfTable(now->working.value, {}, seat->table);
    if (!MayWrite(view, *posted, response)) return;
    tables::ConfirmPage page = ConfirmOf(*seat, view, *posted, *result, now->names);
    page.nonce = NewNonce(request);
    SendPage(response, 200, tables::ConfirmPageHtml(page));
  }

  // The second step. The fields come from the phone again, so they are read and checked from the
  // start as in Check; whether the table may write the board is left to the writer.
  void Confirm(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Seat> seat = SeatOf(request, "seat");
    if (!seat) return Refuse(response, 403, "Войдите по коду стола (QR-код на столе)", "");
    std::string nonce;
    const std::optional<tables::PostedBoard> posted = ReadPosted(request, response, *seat, true, &nonce);
    if (!posted) return;
    const std::optional<tables::BoardResult> result = CheckedResult(*posted, response);
    if (!result) return;
    // Spent after the checks of the form, so a form refused for its fields leaves the nonce in
    // place, and before the job is queued, so the same confirmation cannot be queued twice.
    if (!TakeNonce(request, nonce))
      return Refuse(response, 403, "Этот результат уже отправлен (или форма устарела): проверьте страницу стола");
    auto job = std::make_unique<WriteJob>();
    job->table = seat->table;
    job->posted = *posted;
    job->result = *result;
    const WriteOutcome outcome = Submit(std::move(job));
    switch (outcome.status) {
      // Redirected, so that a reload of the page that follows does not post the result again.
      case WriteStatus::kWritten: return response.set_redirect("/table", 303);
      case WriteStatus::kNotItsBoard:
      case WriteStatus::kNotYet: return Refuse(response, 403, outcome.message);
      case WriteStatus::kMovedOn: return Refuse(response, 409, outcome.message);
      case WriteStatus::kBusy:
      case WriteStatus::kFailed: break;
    }
    // Nothing was written: the same confirmation again, to send once more.
    GiveNonceBack(request, nonce);
    const std::shared_ptr<const Snapshot> now = Current();
    tables::TableView view;
    // With an unreadable session the view stays empty and the confirmation is shown without pairs,
    // so the player does not lose what was typed.
    if (now->ready) view = tables::ViewOfTable(now->working.value, {}, seat->table);
    tables::ConfirmPage page = ConfirmOf(*seat, view, *posted, *result, now->names);
    page.nonce = nonce;
    page.notice = outcome.status == WriteStatus::kBusy
                      ? "Сессию сейчас записывает судья: результат не записан. Отправьте его ещё раз через минуту."
                      : "Результат не записан: " + outcome.message + ". Отправьте его ещё раз или обратитесь к судье.";
    SendPage(response, outcome.status == WriteStatus::kBusy ? 409 : 500, tables::ConfirmPageHtml(page));
  }

  tables::DirectorPageData DirectorData(const Seat& desk, const Snapshot& now) {
    const WorkingSession& working = now.working;
    tables::DirectorPageData data;
    data.session = options.extension;
    data.token = desk.token;
    data.method = working.value.header.method;
    const int count = TablesCount();
    std::vector<tables::TableView> views;
    for (int t = 1; t <= count; ++t) views.push_back(tables::ViewOfTable(working.value, working.contracts, t));
    // Held over GridOfTables as well, because CorrectionsOf returns a reference to marks that
    // another director's request could be extending. It is released before latest_mutex is taken.
    std::unique_lock<std::mutex> corrections_guard(corrections_mutex);
    data.grid = tables::GridOfTables(views, CorrectionsOf(working));
    corrections_guard.unlock();
    std::lock_guard<std::mutex> guard(latest_mutex);
    // A copy of each result: its pairs are looked up in the session as it now stands and set on
    // the copy, and the stored list keeps its results as they arrived. latest_mutex stays held to
    // the end, since site_notice is read under it too.
    for (tables::ArrivedResult arrived : latest) {
      if (arrived.table >= 1 && arrived.table <= count)
        if (const tables::TableRound* round = views[static_cast<std::size_t>(arrived.table - 1)].Round(arrived.round)) {
          arrived.ns_pair = round->pairs.ns;
          arrived.ew_pair = round->pairs.ew;
        }
      data.latest.push_back(arrived);
    }
    data.standings = scorer::StandingLines(
        scorer::RunningStandings(working.value, tables::EnteredRecords(working.value)));
    data.labels = now.labels;
    data.warnings = tables::TopWarningsOf(working.value);
    if (!site_notice.empty()) data.notices.push_back(site_notice);
    return data;
  }

  void DirectorPage(const httplib::Request& request, httplib::Response& response, std::string notice = {}) {
    const std::optional<Seat> desk = SeatOf(request, "desk");
    if (!desk) return Refuse(response, 403, "Войдите по коду судьи", "");
    const std::shared_ptr<const Snapshot> now = Current();
    if (!now->ready) return Refuse(response, 500, "Файл сессии испорчен", "");
    tables::DirectorPageData data = DirectorData(*desk, *now);
    if (!notice.empty()) data.notices.insert(data.notices.begin(), notice);
    SendPage(response, 200, tables::DirectorPageHtml(data));
  }

  // The director's form goes to the writer in one step, with no confirmation page and no nonce.
  // The table comes from the form and not from the seat, so it is checked against the number of
  // tables here.
  void DirectorBoard(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Seat> desk = SeatOf(request, "desk");
    if (!desk) return Refuse(response, 403, "Войдите по коду судьи", "");
    if (FromAnotherSite(request)) return Refuse(response, 403, "Форма отправлена с чужой страницы", "/director");
    FormReading form{request};
    if (!SameToken(form.Field("token", 64), desk->token))
      return Refuse(response, 403, "Форма устарела: откройте страницу судьи заново", "/director");
    const std::optional<int> table = SmallNumber(form.Field("table", 3), 1, TablesCount());
    const std::optional<int> round = SmallNumber(form.Field("round", 3), 1, 99);
    const std::optional<int> board = SmallNumber(form.Field("board", 3), 1, scorer::kMaxTravellers);
    tables::PostedBoard posted = BoardFieldsOf(form);
    if (form.bad || !table || !round || !board || !tables::LeadIsValid(posted.lead))
      return Refuse(response, 400, "Стол, тур, сдача или первый ход вне допустимых значений", "/director");
    posted.round = *round;
    posted.board = *board;
    const tables::BoardFormCheck check = tables::CheckBoardForm(posted.fields);
    if (!check.result) return Refuse(response, 400, check.refusal, "/director");
    auto job = std::make_unique<WriteJob>();
    job->table = *table;
    // Makes Classify ask just whether the board is played there, and not whether the table may
    // still write it.
    job->director = true;
    job->posted = posted;
    job->result = *check.result;
    const WriteOutcome outcome = Submit(std::move(job));
    switch (outcome.status) {
      case WriteStatus::kWritten: return response.set_redirect("/director", 303);
      // Of these three Classify gives a director's job only the first; the others are named so
      // that the switch covers every status.
      case WriteStatus::kNotItsBoard:
      case WriteStatus::kNotYet:
      case WriteStatus::kMovedOn: return Refuse(response, 403, outcome.message, "/director");
      case WriteStatus::kBusy:
        return Refuse(response, 409, "Сессию сейчас записывает другая программа: исправление не записано, отправьте его ещё раз",
                      "/director");
      case WriteStatus::kFailed:
        return Refuse(response, 500, "Исправление не записано: " + outcome.message, "/director");
    }
  }
};

TableServer::TableServer(TableServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Impl& s = *impl_;
  // A thread a connection: the tables' phones keep theirs open, and a
  // client slowed down for its wrong codes holds only its own.
  s.server.new_task_queue = [] { return new httplib::ThreadPool(192); };
  // Headers and body go out in two writes: without this the second waits
  // for the phone's delayed acknowledgement of the first.
  s.server.set_tcp_nodelay(true);
  // The forms here are a handful of short fields. A longer body is answered with 413, for which
  // the error handler has its page.
  s.server.set_payload_max_length(16 * 1024);
  // An idle connection holds a thread of the pool, so it is let go after five seconds.
  s.server.set_keep_alive_timeout(5);
  s.server.set_read_timeout(10);
  s.server.set_write_timeout(10);
  s.server.set_socket_options([&s](int sock) {
    httplib::default_socket_options(sock);
    s.listening = sock;
  });
  s.Routes();
  // Started last, when the options and routes are in place, as the threads use the options at
  // once. They hold the address of the Impl, which stays the same for the life of the server.
  s.writer = std::thread([&s] { s.WriterLoop(); });
  if (s.options.site) s.publisher = std::thread([&s] { s.PublisherLoop(); });
}

// Stops the listening first, then tells the threads, then joins them. The writer finishes the jobs
// already queued, so the requests waiting in Submit get their answers. The members the threads use
// are destroyed after both joins.
TableServer::~TableServer() {
  Stop();
  {
    std::lock_guard<std::mutex> guard(impl_->queue_mutex);
    impl_->stopping = true;
  }
  impl_->queue_ready.notify_all();
  {
    // Taken and dropped at once: the publisher tests its condition under this mutex, so after this
    // it is either asleep and will hear the notification, or will see stopping when it tests.
    // Without it the notification could fall between the test and the sleep.
    std::lock_guard<std::mutex> guard(impl_->site_mutex);
  }
  impl_->site_ready.notify_all();
  if (impl_->writer.joinable()) impl_->writer.join();
  if (impl_->publisher.joinable()) impl_->publisher.join();
}

int TableServer::Bind(const std::string& host, int port) {
  // Port 0 lets the system choose. The port returned is the one really bound, and a negative
  // number means failure.
  const int bound = port == 0 ? impl_->server.bind_to_any_port(host) : impl_->server.bind_to_port(host, port) ? port : -1;
  // The library listens with a queue of 5 connections: every table sending
  // at once would wait out the retries of the connections it drops. The
  // socket bound is the last one made; it is checked by its port.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (bound > 0 && impl_->listening >= 0 &&
      ::getsockname(impl_->listening, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    // The port lies in another struct for IPv6 than for IPv4, and in network byte order in both.
    const int named = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                    : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // A second listen on a socket that already listens changes just the length of its queue. The
    // system may still cap it below SOMAXCONN.
    if (named == bound) ::listen(impl_->listening, SOMAXCONN);
  }
  return bound;
}

// Blocks until the server is stopped, and needs a successful Bind before it.
bool TableServer::Run() { return impl_->server.listen_after_bind(); }

// Called from other threads than the one in Run: the watcher below calls it repeatedly, and the
// destructor once more.
void TableServer::Stop() { impl_->server.stop(); }

// The whole life of the command: reads the plan, blocks the signals, binds, prints the address,
// serves until SIGTERM or SIGINT, and ends the watcher. Without a plan, the status set by
// PrepareServe is returned.
int RunTableServer(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  int status = exit_code::kSuccess;
  std::optional<ServePlan> plan = PrepareServe(args, out, err, status);
  if (!plan) return status;
  // The stopping signals go to one thread that waits for them; every thread
  // made after this inherits the mask.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  // Must come before the TableServer is made, as its constructor starts threads. A thread without
  // the mask could receive the signal itself, and the default action would end the process in the
  // middle of a write.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  TableServerOptions options;
  options.session = plan->session;
  options.extension = plan->extension;
  options.codes = std::move(plan->codes);
  options.site = plan->site;
  options.log = &err;
  TableServer server(std::move(options));
  const int port = server.Bind(plan->host, plan->port);
  if (port < 0)
    return Failure(err, exit_code::kDamaged, plan->host + ":" + std::to_string(plan->port),
                   "cannot listen there: " + std::string(std::strerror(errno)));
  const bool v6 = plan->host.find(':') != std::string::npos;
  out << "listening on http://" << (v6 ? "[" + plan->host + "]" : plan->host) << ":" << port << std::endl;
  // A signal that comes before the server runs would find nothing to stop:
  // the watcher asks again until the server has run and ended.
  std::atomic<bool> ended{false};
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    while (!ended) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool served = server.Run();
  // Set before the watcher is woken, so that it finds the server ended and leaves its loop.
  ended = true;
  // Sent in either case. A watcher that had already taken a signal keeps this one blocked and
  // pending, and leaves through ended.
  pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher when the server ended by itself
  watcher.join();
  return served ? exit_code::kSuccess : exit_code::kDamaged;
}

}  // namespace bridgetool
