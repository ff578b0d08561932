"""Headless Chromium for the browser tests and benchmarks, and the pictures they read."""

import os
import signal
import subprocess

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# Debian's ImageMagick by its full path: an earlier `convert` on PATH may be something else.
CONVERT = '/usr/bin/convert'
CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


class Picture:
    """An RGB picture, row by row from the top left."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        # A binary PPM: "P6", width, height and 255, separated by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        assert fields[0] == b'P6' and fields[3] == b'255', fields
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, data[pos + 1:pos + 1 + width * height * 3])

    @classmethod
    def from_png(cls, data):
        ppm = subprocess.run([CONVERT, 'png:-', '-depth', '8', 'ppm:-'], input=data,
                             stdout=subprocess.PIPE, check=True).stdout
        return cls.from_ppm(ppm)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def __repr__(self):
        return f'<picture {self.width} x {self.height}, {self.count_yellow()} yellow pixels>'

    def __eq__(self, other):
        return (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def count_yellow(self):
        return sum(is_yellow(self.pixel(x, y)) for y in range(self.height) for x in range(self.width))


def is_yellow(pixel):
    """A sector point: red equal to green (one rounding step apart at most), no blue, not black."""
    r, g, b = pixel
    return r > 0 and b == 0 and abs(r - g) <= 1


def start_chromium(user_data_dir):
    """Headless Chromium without a GPU (WebGL on SwiftShader), driven through ChromeDriver."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--force-device-scale-factor=1', '--window-size=1000,900', '--hide-scrollbars',
                     f'--user-data-dir={user_data_dir}', '--no-first-run', '--disable-sync',
                     '--disable-background-networking', '--disable-component-update', '--disable-quic']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
    # Its own process group, so that the driver and every browser process it
    # started are ended together by the driver's PID.
    service = Service(CHROMEDRIVER, popen_kw={'start_new_session': True})
    return webdriver.Chrome(service=service, options=options), service


def stop_process_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
