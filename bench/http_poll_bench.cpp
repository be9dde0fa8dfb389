// What one frame's poll() costs while 100 requests wait on a slow server, and whether any
// poll stalls a frame. The server, on 127.0.0.1, answers each request 2 s after it arrived.
//
// Reported per phase, in microseconds per poll():
//   waiting_*  every request is on the wire and none has been answered (the steady state)
//   all_*      the whole run: connecting 100 transfers, waiting, and the answers arriving
// Polls are spaced 1 ms apart, standing in for the rest of a frame; that time is not counted.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl_transport.h"
#include "platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// One thread, one poll() loop: accepts, reads each request head and answers after the delay.
class SlowLoopbackServer {
public:
    explicit SlowLoopbackServer(std::chrono::milliseconds delay) : delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 512) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~SlowLoopbackServer() {
        stop_ = true;
        thread_.join();
        for (Client& client : clients_) ::close(client.fd);
        ::close(listener_);
    }

    std::string url(int i) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/slow?i=" + std::to_string(i);
    }
    int requestsSeen() const { return seen_.load(); }

private:
    struct Client {
        int fd;
        std::string head;
        bool complete = false;
        Clock::time_point answerAt;
        bool answered = false;
    };

    void run() {
        while (!stop_) {
            // Only the listener and clients still sending their request head are watched.
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            std::vector<Client*> reading;
            for (Client& client : clients_) {
                if (client.complete) continue;
                fds.push_back({client.fd, POLLIN, 0});
                reading.push_back(&client);
            }
            ::poll(fds.data(), fds.size(), 5);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Client& client = *reading[i - 1];
                char buffer[2048];
                const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    client.complete = client.answered = true;  // gone: nothing to answer
                    continue;
                }
                client.head.append(buffer, static_cast<std::size_t>(n));
                if (client.head.find("\r\n\r\n") != std::string::npos) {
                    client.complete = true;
                    client.answerAt = Clock::now() + delay_;
                    ++seen_;
                }
            }
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) clients_.push_back({fd, {}, false, {}, false});
            }
            const auto now = Clock::now();
            for (Client& client : clients_) {
                if (!client.complete || client.answered || now < client.answerAt) continue;
                static const char answer[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nlater";
                (void)!::write(client.fd, answer, sizeof answer - 1);
                client.answered = true;
            }
            std::erase_if(clients_, [](const Client& client) {
                if (!client.answered) return false;
                ::close(client.fd);
                return true;
            });
        }
    }

    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    std::vector<Client> clients_;
};

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile99(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

void PollWith100RequestsInFlight(benchmark::State& state) {
    constexpr int requests = 100;
    zorano::devlog::setSink([](zorano::LogLevel, std::string_view) {});
    SlowLoopbackServer server(std::chrono::seconds(2));
    std::vector<double> connecting, waiting, answering, all;
    int failed = 0;

    for (auto _ : state) {
        zorano::CurlTransport transport;
        std::vector<std::shared_ptr<const zorano::HttpExchange>> exchanges;
        for (int i = 0; i < requests; ++i) exchanges.push_back(transport.get(server.url(i), {}));

        const int seenBefore = server.requestsSeen();
        Clock::duration measured{};
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (transport.inFlight() > 0 && Clock::now() < deadline) {
            const bool allOnTheWire = server.requestsSeen() - seenBefore == requests;
            const auto start = Clock::now();
            transport.poll();
            const auto took = Clock::now() - start;
            measured += took;
            all.push_back(microseconds(took));
            if (!allOnTheWire) {
                connecting.push_back(microseconds(took));
            } else if (transport.inFlight() == requests) {
                waiting.push_back(microseconds(took));
            } else {
                answering.push_back(microseconds(took));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const auto& exchange : exchanges)
            failed += !(exchange->done && exchange->status == 200);
        state.SetIterationTime(std::chrono::duration<double>(measured).count());
    }

    state.counters["polls"] = static_cast<double>(all.size());
    state.counters["waiting_median_us"] = median(waiting);
    state.counters["waiting_p99_us"] = percentile99(waiting);
    state.counters["waiting_max_us"] =
        waiting.empty() ? 0 : *std::max_element(waiting.begin(), waiting.end());
    state.counters["connecting_max_us"] =
        connecting.empty() ? 0 : *std::max_element(connecting.begin(), connecting.end());
    state.counters["answering_max_us"] =
        answering.empty() ? 0 : *std::max_element(answering.begin(), answering.end());
    state.counters["all_median_us"] = median(all);
    state.counters["all_max_us"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    state.counters["failed_requests"] = failed;
}

BENCHMARK(PollWith100RequestsInFlight)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
