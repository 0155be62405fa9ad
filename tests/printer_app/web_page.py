#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Drives the printer application's web page in headless Chromium, as a user does.

    web_page.py BASE_URL PRINTER ATTRIBUTE VALUE SCREENSHOT

Opens the printer's options page, checks that it shows the option ATTRIBUTE with its label,
chooses VALUE there and saves, opens the page again and checks that VALUE is the saved choice,
then writes a screenshot of the page. Prints "saved ATTRIBUTE=VALUE" and exits 0, or names what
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


def main(base_url, printer, attribute, value, screenshot):
    driver = browser()
    try:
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
    except WebDriverException as error:
        print(f"the browser failed: {error.msg}", file=sys.stderr)
        return 1
    finally:
        driver.quit()


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
