"""The browser pages in real headless Chromium, against the native programs.

Each picture test brings the page and the native program (on a private Xvfb,
through native_picture) to the same state in the same run and compares them:
yellow on exactly the same pixels, and at most 0.2% of all pixels more than
two levels apart in a channel. No reference pictures are stored.

CTest runs one class a program, for example
    python3 -m unittest web_test.SectorDemoPage
with WEB_PAGES_DIR (the folder of the built pages), NATIVE_PICTURE and the
native programs' paths in the environment.
"""

import json
import os
import random
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from browser import Picture, is_yellow, start_chromium, stop_process_group
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CHANNEL_TOLERANCE = 2
MAX_DIFFERENT_SHARE = 0.002
# A report lists this many differing pixels, then how many more there are.
REPORT_LIMIT = 25
SETTLE_QUIET_S = 0.4
SETTLE_TIMEOUT_S = 8.0
PAGE_TIMEOUT_S = 15.0

GL_INVALID_OPERATION = 0x0502
ESCAPE = Keys.ESCAPE


def close(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) <= CHANNEL_TOLERANCE


def near(picture, x, y, reach, wanted):
    """Whether a pixel within reach of (x, y) is what is wanted."""
    return any(wanted(picture.pixel(i, j))
               for j in range(max(0, y - reach), min(picture.height, y + reach + 1))
               for i in range(max(0, x - reach), min(picture.width, x + reach + 1)))


def picture_differences(observed, expected, reach=0):
    """Every way the page's picture differs from the native one beyond what the rule allows.

    Yellow must lie on the same pixels, and at most 0.2% of the pixels may be
    more than two levels apart. With a reach, a pixel also matches the other
    picture's pixels within that many pixels: when the panel is scaled down a
    point or line can fall on a pixel boundary, and two rasterisers then round
    it to neighbouring pixels.
    """
    if (observed.width, observed.height) != (expected.width, expected.height):
        return [f'size: expected {expected.width} x {expected.height}, '
                f'observed {observed.width} x {observed.height}']
    yellow, far = [], []
    for y in range(expected.height):
        for x in range(expected.width):
            e, o = expected.pixel(x, y), observed.pixel(x, y)
            if close(e, o):
                continue
            if is_yellow(e) != is_yellow(o) and not (
                    near(observed, x, y, reach, is_yellow) if is_yellow(e) else near(expected, x, y, reach, is_yellow)):
                yellow.append(f'at ({x}, {y}) expected {"yellow" if is_yellow(e) else "not yellow"} {e} '
                              f'observed {o}')
            if not (near(observed, x, y, reach, lambda p: close(p, e)) and
                    near(expected, x, y, reach, lambda p: close(p, o))):
                far.append(f'at ({x}, {y}) expected {e} observed {o}')
    report = yellow[:REPORT_LIMIT] + [f'... and {len(yellow) - REPORT_LIMIT} more'] * (len(yellow) > REPORT_LIMIT)
    allowed = int(MAX_DIFFERENT_SHARE * expected.width * expected.height)
    if len(far) > allowed:
        report.append(f'{len(far)} pixels differ by more than {CHANNEL_TOLERANCE} levels, '
                      f'{allowed} are allowed:')
        report += far[:REPORT_LIMIT]
    return report


class PageTests:
    """The tests of one program's page; a subclass a program names it."""

    program = None
    title = None

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix='web_test.'))
        cls.page = Path(os.environ['WEB_PAGES_DIR']) / f'{cls.program}.html'
        if not cls.page.is_file():
            shutil.rmtree(cls.work)
            raise AssertionError(f'{cls.page} is missing: build the pages with ./scripts/web.sh')
        cls.driver, service = start_chromium(cls.work / 'profile')
        cls.driver_pid = service.process.pid

    @classmethod
    def tearDownClass(cls):
        try:
            cls.driver.quit()
        finally:
            stop_process_group(cls.driver_pid)
            shutil.rmtree(cls.work, ignore_errors=True)

    # The native program, brought to a state by native_picture.
    def native(self, keys=(), size=None):
        out = self.work / 'native.ppm'
        command = [os.environ['NATIVE_PICTURE'], os.environ[self.program.upper()], self.title, str(out)]
        if size:
            command += ['--size', f'{size[0]}x{size[1]}']
        result = subprocess.run(command + list(keys), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return Picture.from_ppm(out.read_bytes()), result.stdout

    # The page.
    def open_page(self, path=None):
        self.driver.get_log('performance')  # drops the events of earlier pages
        self.driver.get((path or self.page).as_uri())
        self.wait_for(lambda: self.status() == 'The program is running.', 'the program to start')
        return self.picture()

    def status(self):
        return self.driver.find_element(By.ID, 'status').text

    def printed(self):
        return self.driver.execute_script("return document.getElementById('output').textContent;")

    def wait_for(self, condition, what):
        deadline = time.monotonic() + PAGE_TIMEOUT_S
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f'timed out waiting for {what}; the page says "{self.status()}"')
            time.sleep(0.05)

    def picture(self):
        """The canvas as shown, once it has stopped changing."""
        canvas = self.driver.find_element(By.ID, 'canvas')
        last, changed = Picture.from_png(canvas.screenshot_as_png), time.monotonic()
        start = changed
        while time.monotonic() - start < SETTLE_TIMEOUT_S:
            time.sleep(0.05)
            now = Picture.from_png(canvas.screenshot_as_png)
            if now != last:
                last, changed = now, time.monotonic()
            elif time.monotonic() - changed >= SETTLE_QUIET_S:
                break
        return last

    def type_keys(self, keys):
        """Keys from the keyboard, to whatever has the focus; nothing is clicked first."""
        ActionChains(self.driver).send_keys(*keys).perform()
        return self.picture()

    def click(self, *labels):
        for label in labels:
            self.driver.find_element(By.XPATH, f"//button[text()='{label}']").click()
        return self.picture()

    def errors_in_console(self):
        return [entry['message'] for entry in self.driver.get_log('browser') if entry['level'] == 'SEVERE']

    def assertSamePicture(self, page, native, what, reach=0):
        differences = picture_differences(page, native, reach)
        self.assertFalse(differences, f'{what}, the page against the native window:\n  ' + '\n  '.join(differences))

    # The tests.
    def test_title_canvas_and_printed_lines_are_the_native_ones(self):
        native, printed = self.native()
        self.open_page()
        self.assertEqual(self.driver.title, self.title)
        self.assertEqual(self.driver.find_element(By.TAG_NAME, 'h1').text, self.title)
        canvas = self.driver.find_element(By.ID, 'canvas')
        self.assertEqual((canvas.size['width'], canvas.size['height']), (native.width, native.height))
        self.assertEqual(self.printed(), printed)
        self.assertEqual(printed.count('\n'), 2)

    def test_keys_turn_the_picture_as_natively_without_a_click(self):
        cases = [('at start', []), ('after six x', ['x'] * 6), ('after six z', ['z'] * 6),
                 ('after X then Z', ['X', 'Z'])]
        for what, keys in cases:
            with self.subTest(what):
                native, _ = self.native(keys)
                self.open_page()
                self.assertEqual(self.driver.execute_script('return document.activeElement === document.body;'),
                                 True, 'something on the page has the focus')
                page = self.type_keys(keys)
                self.assertGreater(page.count_yellow(), 1000)
                self.assertSamePicture(page, native, what)

    def test_buttons_send_the_keys(self):
        self.open_page()
        native, _ = self.native(['x'] * 3)
        self.assertSamePicture(self.click('x', 'X', 'X'), native, 'after the buttons x, X and X')
        native, _ = self.native(['x'])
        self.assertSamePicture(self.click('z', 'Z'), native, 'after the buttons x, X, X, z and Z')
        self.click('Esc')
        self.assertEqual(self.status(), 'The program ended with status 0.')

    def test_escape_ends_with_status_zero_and_later_keys_do_nothing(self):
        self.open_page()
        self.type_keys('x')
        ended = self.type_keys([ESCAPE])
        self.assertEqual(self.status(), 'The program ended with status 0.')
        # Keys that would turn the figure (a net +10 degrees), then Esc again.
        self.assertEqual(self.type_keys(['x', 'X', ESCAPE]), ended)
        self.assertEqual(self.errors_in_console(), [])
        self.assertEqual(self.status(), 'The program ended with status 0.')
        self.assertTrue(all(button.get_property('disabled')
                            for button in self.driver.find_elements(By.TAG_NAME, 'button')))

    def test_a_gl_error_after_a_frame_ends_with_status_one(self):
        _, printed = self.native()
        self.open_page()
        # The browser's GL reports an error from now on, as a driver would.
        self.driver.execute_script(f'Module.ctx.getError = () => {GL_INVALID_OPERATION};')
        self.type_keys('x')
        self.assertEqual(self.printed(), printed + 'Error while using OpenGL.\nAborting...\n')
        self.assertEqual(self.status(), 'The program ended with status 1.')
        after = self.picture()
        self.assertEqual(self.type_keys('xX'), after)
        self.assertEqual(self.printed(), printed + 'Error while using OpenGL.\nAborting...\n')
        self.assertEqual(self.errors_in_console(), [])

    def test_resize_follows_the_native_reshape_rule(self):
        start = self.open_page()
        native, _ = self.native(size=(300, 300))
        # Resized, a unit is no longer a whole number of pixels.
        self.assertSamePicture(self.click('300 × 300'), native, 'at 300 x 300', reach=1)
        native, _ = self.native(['x'] * 6, size=(640, 480))
        self.type_keys(['x'] * 6)
        self.assertSamePicture(self.click('640 × 480'), native, 'at 640 x 480 after six x', reach=1)
        self.type_keys(['z'] * 6)
        self.assertEqual(self.click('as started'), start)

    def test_page_alone_in_an_empty_folder_works_offline(self):
        folder = self.work / 'alone'
        folder.mkdir()
        alone = Path(shutil.copy(self.page, folder))
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        try:
            page = self.open_page(alone)
            native, printed = self.native()
            self.assertSamePicture(page, native, 'offline, at start')
            self.assertEqual(self.printed(), printed)
            events = [json.loads(entry['message'])['message'] for entry in self.driver.get_log('performance')]
            # The WebAssembly is a data: URL inside the page; anything else would be fetched.
            fetched = [event['params']['request']['url'] for event in events
                       if event['method'] == 'Network.requestWillBeSent'
                       and not event['params']['request']['url'].startswith('data:')]
            self.assertEqual(fetched, [alone.as_uri()])
        finally:
            self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})

    def test_a_storm_of_2000_keys_leaves_the_page_right(self):
        keys = random.Random(8).choices(['x', 'X', 'z', 'Z', 'a', 'q', '1', ' '], k=2000)
        net = sum(k in 'xX' for k in keys) - sum(k in 'zZ' for k in keys)
        self.open_page()
        printed = self.printed()
        page = self.type_keys(keys)
        native, _ = self.native(['x' if net > 0 else 'z'] * (abs(net) % 72))
        self.assertEqual(self.status(), 'The program is running.')
        self.assertEqual(self.printed(), printed)
        self.assertSamePicture(page, native, f'after 2,000 keys, net {net} turns')
        self.assertEqual(self.errors_in_console(), [])


class SectorDemoPage(PageTests, unittest.TestCase):
    program = 'sector_demo'
    title = 'Pimbosk'


class FloorSectorDemoPage(PageTests, unittest.TestCase):
    program = 'floor_sector_demo'
    title = 'Dusvelk'
