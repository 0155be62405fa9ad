#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Drives the printer application's web page in headless Chromium, as a user does.

    web_page.py options BASE_URL PRINTER ATTRIBUTE VALUE SCREENSHOT
    web_page.py add-printer BASE_URL PRINTER DRIVER HOST
    web_page.py foreign-post BASE_URL PRINTER ATTRIBUTE VALUE

options: opens the printer's options page, checks that it shows the option ATTRIBUTE with its
label, chooses VALUE there and saves, opens the page again and checks that VALUE is the saved
choice, then writes a screenshot of the page; prints "saved ATTRIBUTE=VALUE under the label ...".
add-printer: fills in the Add Printer page for a network printer at HOST and sends it; prints
"added PRINTER". foreign-post: logs in on the server's page, then posts ATTRIBUTE=VALUE to the
printer's options page from a page of another origin, as a hostile site would; prints the answer's
title. BASE_URL may hold the login (http://user:password@host:port). Each exits 0, or names what
went wrong and exits 1.
"""
import sys

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

WAIT_SECONDS = 20


def browser():
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1000,1400", "--lang=en-US"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def options_page(driver, url, attribute):
    driver.get(url)
    return WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_element(By.NAME, attribute))


def options_form(driver, base_url, printer, attribute, value, screenshot):
    url = f"{base_url}/{printer}/printing"
    choice = Select(options_page(driver, url, attribute))
    label = driver.find_element(By.XPATH, f"//select[@name='{attribute}']/ancestor::tr/th").text.strip()
    if not label:
        print(f"the row of {attribute} has no label", file=sys.stderr)
        return 1
    choice.select_by_value(value)
    save = driver.find_element(By.CSS_SELECTOR, "input[type=submit]")
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", save)
    save.click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: "Changes saved" in d.page_source)
    saved = Select(options_page(driver, url, attribute)).first_selected_option.get_attribute("value")
    if saved != value:
        print(f"the page shows {attribute}={saved} after saving {value}", file=sys.stderr)
        return 1
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", driver.find_element(By.NAME, attribute))
    driver.save_screenshot(screenshot)
    print(f"saved {attribute}={value} under the label {label!r}")
    return 0


def add_printer(driver, base_url, printer, driver_name, host):
    driver.get(f"{base_url}/addprinter")
    name = WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_element(By.NAME, "printer_name"))
    print(f"note: {driver.find_element(By.ID, 'no-discovery').text}")
    name.send_keys(printer)
    Select(driver.find_element(By.NAME, "driver_name")).select_by_value(driver_name)
    Select(driver.find_element(By.NAME, "device_uri")).select_by_value("socket")
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_element(By.NAME, "hostname").is_enabled())
    driver.find_element(By.NAME, "hostname").send_keys(host)
    save = driver.find_element(By.CSS_SELECTOR, "input[type=submit]")
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", save)
    save.click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: "/addprinter" not in d.current_url)
    print(f"added {printer}")
    return 0


def foreign_post(driver, base_url, printer, attribute, value):
    # The login is remembered for the server, as a browser does once its user has logged in.
    options_page(driver, f"{base_url}/{printer}/printing", attribute)
    scheme, rest = base_url.split("://", 1)
    target = f"{scheme}://{rest.split('@')[-1]}"
    page = (f"<form method='post' action='{target}/{printer}/printing'>"
            f"<input name='{attribute}' value='{value}'></form><script>document.forms[0].submit()</script>")
    driver.get("data:text/html," + page)
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: not d.current_url.startswith("data:"))
    print(f"answer: {driver.title!r} {driver.find_element(By.TAG_NAME, 'body').text[:200]!r}")
    return 0


COMMANDS = {"options": (options_form, 5), "add-printer": (add_printer, 4), "foreign-post": (foreign_post, 4)}


def main(arguments):
    if not arguments or arguments[0] not in COMMANDS or len(arguments) - 1 != COMMANDS[arguments[0]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    driver = browser()
    try:
        return COMMANDS[arguments[0]][0](driver, *arguments[1:])
    except WebDriverException as error:
        print(f"the browser failed: {error.msg}", file=sys.stderr)
        return 1
    finally:
        driver.quit()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
