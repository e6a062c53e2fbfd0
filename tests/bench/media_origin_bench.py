#!/usr/bin/env python3
"""Times the loopback media origin against nginx serving the same file.

2,000 sequential 1 MiB range requests to each server over loopback, on one
kept connection per server, the servers taking turns request by request so
that all see the same machine. nginx runs in the foreground with its own
configuration on free loopback ports, never as a service: once with
sendfile, as Debian configures it, and once without, reading each window
into memory before sending it (the media origin sends a stored file's
window by sendfile, as nginx does by default). Not a test: it
prints the figures and the ratios of the median latencies.

The ratio moves from one run to the next with what else the machine does
(nginx's own median alone can double), so the requests are timed in several
rounds on the same connections; each round gives its ratios, and the
closing lines give their median and their spread.

    python3 tests/bench/media_origin_bench.py [build folder] [--rounds N]
"""
import argparse
import http.client
import os
import shutil
import socket
import statistics
import subprocess
import tempfile
import time

WINDOW = 1_048_576
WINDOWS = 64
REQUESTS = 2000
ROUNDS = 5
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

NGINX_CONF = """daemon off;
worker_processes 1;
pid {folder}/nginx.pid;
error_log {folder}/error.log;
events {{ worker_connections 64; }}
http {{
  access_log off;
  sendfile on;
  keepalive_requests 100000;
  client_body_temp_path {folder}/body;
  proxy_temp_path {folder}/proxy;
  fastcgi_temp_path {folder}/fastcgi;
  uwsgi_temp_path {folder}/uwsgi;
  scgi_temp_path {folder}/scgi;
  types {{ video/mp4 mp4; }}
  server {{
    listen 127.0.0.1:{port};
    root {folder}/www;
  }}
  server {{
    listen 127.0.0.1:{copying_port};
    root {folder}/www;
    sendfile off;
  }}
}}
"""


def patterned_file(path):
    with open(path, "wb") as out:
        for window in range(WINDOWS):
            out.write(bytes((i + window) % 251 for i in range(256)) * (WINDOW // 256))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the server ended with status {process.returncode}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on port {port}")


class Client:
    """One kept connection; each request's latency up to the body's last byte."""

    def __init__(self, name, port, path, expected):
        self.name = name
        self.path = path
        self.expected = expected
        self.connection = http.client.HTTPConnection("127.0.0.1", port)
        self.latencies = []

    def fetch(self, window, keep):
        start = window * WINDOW
        headers = {"Range": f"bytes={start}-{start + WINDOW - 1}"}
        begin = time.perf_counter()
        self.connection.request("GET", self.path, headers=headers)
        response = self.connection.getresponse()
        body = response.read()
        took = time.perf_counter() - begin
        if response.status != 206 or len(body) != WINDOW:
            raise RuntimeError(f"{self.name}: {response.status} with {len(body)} bytes for {headers['Range']}")
        if not keep and body != self.expected[start:start + WINDOW]:
            raise RuntimeError(f"{self.name}: wrong bytes for {headers['Range']}")
        if keep:
            self.latencies.append(took * 1e6)


def summary(name, latencies):
    ordered = sorted(latencies)
    def at(fraction):
        return ordered[int(fraction * (len(ordered) - 1))]
    return (f"{name:>18}: median {statistics.median(ordered):8.1f} us, p90 {at(0.9):8.1f} us, "
            f"p99 {at(0.99):8.1f} us, min {ordered[0]:8.1f} us")


def ratios(ours, others):
    """The median latency of ours over each other's, for one round."""
    return [statistics.median(ours.latencies) / statistics.median(other.latencies) for other in others]


def timed_round(clients):
    for client in clients:
        client.latencies = []
    for request in range(REQUESTS):
        for client in clients:
            client.fetch(request % WINDOWS, keep=True)
    return {client.name: list(client.latencies) for client in clients}


def main():
    arguments = argparse.ArgumentParser(description="Times the loopback media origin against nginx.")
    arguments.add_argument("build", nargs="?", default=os.path.join(REPOSITORY, "build"))
    arguments.add_argument("--rounds", type=int, default=ROUNDS)
    options = arguments.parse_args()
    build = os.path.abspath(options.build)
    host_program = os.path.join(build, "tests", "media", "media_origin_host")
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    folder = tempfile.mkdtemp(prefix="pelorin-media-origin-bench-")
    processes = []
    try:
        os.chmod(folder, 0o755)  # nginx's worker may run as another user
        os.makedirs(os.path.join(folder, "www"))
        media = os.path.join(folder, "www", "media.mp4")
        patterned_file(media)
        with open(media, "rb") as stored:
            expected = stored.read()

        port, copying_port = free_port(), free_port()
        with open(os.path.join(folder, "nginx.conf"), "w") as conf:
            conf.write(NGINX_CONF.format(folder=folder, port=port, copying_port=copying_port))
        nginx_process = subprocess.Popen([nginx, "-p", folder, "-c", os.path.join(folder, "nginx.conf"),
                                          "-e", os.path.join(folder, "error.log")],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(nginx_process)
        wait_for_port(port, nginx_process)
        wait_for_port(copying_port, nginx_process)

        host = subprocess.Popen([host_program, media, "video/mp4"], stdout=subprocess.PIPE, text=True)
        processes.append(host)
        url = host.stdout.readline().strip()
        origin, _, path = url.removeprefix("http://").partition("/")
        ours = Client("media origin", int(origin.split(":")[1]), "/" + path, expected)
        clients = [ours, Client("nginx", port, "/media.mp4", expected),
                   Client("nginx, no sendfile", copying_port, "/media.mp4", expected)]

        # The first pass checks every window's bytes and warms the page cache.
        for window in range(WINDOWS):
            for client in clients:
                client.fetch(window, keep=False)
        others = clients[1:]
        per_round = []
        everything = {client.name: [] for client in clients}
        print(f"{options.rounds} rounds of {REQUESTS} sequential 1 MiB range requests of a {WINDOWS} MiB file "
              f"per server, taking turns")
        for number in range(options.rounds):
            for name, latencies in timed_round(clients).items():
                everything[name] += latencies
            per_round.append(ratios(ours, others))
            medians = ", ".join(f"{client.name} {statistics.median(client.latencies):.1f} us" for client in clients)
            print(f"round {number + 1}: medians {medians}; ratios "
                  + ", ".join(f"{ratio:.2f}" for ratio in per_round[-1]))
        print("all rounds:")
        for name, latencies in everything.items():
            print(summary(name, latencies))
        for index, other in enumerate(others):
            of_rounds = [ratio[index] for ratio in per_round]
            print(f"ratio of median latencies, media origin / {other.name}: median of rounds "
                  f"{statistics.median(of_rounds):.2f}, spread {min(of_rounds):.2f}-{max(of_rounds):.2f} "
                  f"(target <= 1.5)")
    finally:
        for process in processes:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
