object MainForm: TMainForm
  Left = 336
  Top = 254
  Width = 831
  Height = 645
  Caption = 'Setup'
  Align = alClient
  Color = clWhite
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  Position = poScreenCenter
  WindowState = wsMaximized
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object BoardImage1: TBoardImage
    Left = 166
    Top = 130
    Width = 600
    Height = 264
    First = ClockHighlight
    Menu = MainMenu1
    AutoSize = False
    Stretch = True
    Picture.Data = @BOARD_PICTURE@
    object ClockHighlight: TBoardHighlight
      Left = 486
      Top = 88
      Width = 32
      Height = 26
      RadioPanel = ClockPanel
      Title = '&Baud Multiplier'
    end
    object ModeHighlight0: TBoardHighlight
      Left = 98
      Top = 3
      Width = 24
      Height = 190
      RadioPanel = ModePanel
      Title = '&Port Termination'
    end
    object ModeHighlight1: TBoardHighlight
      Left = 518
      Top = 92
      Width = 51
      Height = 97
      RadioPanel = ModePanel
      Title = '&Port Termination'
    end
  end
  object ClockPanel: TRadioPanel
    Left = 357
    Top = 302
    Width = 220
    Height = 59
    BevelOuter = bvNone
    TabOrder = 0
    Lines.Strings = (
      'The card has a crystal oscillator that permits selection of baud r' +
        'ates up to 115,200 with this jumper in the 1X position. 921,600 c' +
        'an be achieved by installing this jumper in the 8X position.')
    object Label1: TLabel
      Left = 171
      Top = 8
      Width = 17
      Height = 17
      AutoSize = False
      Caption = '8X'
    end
    object ClockJumper: TTwoJumper
      Left = 163
      Top = 27
      Width = 34
      Height = 18
      OnClick = ClockJumperClick
    end
    object ClockBox: TComboBox
      Left = 15
      Top = 20
      Width = 130
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 0
      OnChange = ClockBoxChange
      Items.Strings = (
        '1X (up to 115.2Kb)'
        '8X (up to 921.6Kb)')
    end
  end
  object ModePanel: TRadioPanel
    Left = 0
    Top = 176
    Width = 209
    Height = 153
    BevelOuter = bvNone
    TabOrder = 1
    Lines.Strings = (
      'Each port is selectable between four serial protocols; select a p' +
        'rotocol, then set the jumpers for that port (on both sides of the' +
        ' card) to match the jumpers shown.'
      ''
      'An RS-485 or RS-422 transmission line should be terminated at the ' +
        'receiving end in its characteristic impedance. Installing the LD ' +
        'jumpers for each port by the connector applies a 120 ohm load acr' +
        'oss the appropriate lines for that port. In RS-485 operations whe' +
        're there are multiple terminals, only the ports at each end of th' +
        'e network should have this terminating impedance.')
    object LoadJumper: TTwoJumper
      Left = 48
      Top = 40
      Width = 32
      Height = 16
      OnClick = LoadJumperClick
    end
    object M2Jumper: TTwoJumper
      Left = 128
      Top = 48
      Width = 32
      Height = 16
      OnClick = MJumperClick
    end
    object Label17: TLabel
      Left = 0
      Top = 40
      Width = 41
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'LD'
    end
    object Label18: TLabel
      Left = 160
      Top = 48
      Width = 41
      Height = 17
      AutoSize = False
      Caption = 'M2'
    end
    object R485Jumper1: TTwoJumper
      Left = 48
      Top = 24
      Width = 32
      Height = 16
      Enabled = False
    end
    object R485Jumper0: TTwoJumper
      Left = 48
      Top = 8
      Width = 32
      Height = 16
      Enabled = False
    end
    object M1Jumper: TTwoJumper
      Left = 128
      Top = 64
      Width = 32
      Height = 16
      OnClick = MJumperClick
    end
    object Label2: TLabel
      Left = 160
      Top = 64
      Width = 41
      Height = 17
      AutoSize = False
      Caption = 'M1'
    end
    object AutoJumper: TTwoJumper
      Left = 128
      Top = 80
      Width = 32
      Height = 16
      Enabled = False
    end
    object Label0: TLabel
      Left = 160
      Top = 80
      Width = 41
      Height = 17
      AutoSize = False
      Caption = 'A8'
    end
    object Label5: TLabel
      Left = 0
      Top = 16
      Width = 41
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Caption = '485'
    end
    object LoadCheck: TCheckBox
      Left = 9
      Top = 96
      Width = 112
      Height = 21
      Caption = 'Terminate'
      TabOrder = 0
      OnClick = LoadCheckClick
    end
    object ModeCombo: TComboBox
      Left = 8
      Top = 120
      Width = 185
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 1
      OnChange = ModeComboChange
      Items.Strings = (
        'RS-485 (two-wire)'
        'RS-485 (four-wire)'
        'RS-422'
        'RS-232')
    end
  end
  object MainMenu1: TMainMenu
    Left = 8
    Top = 8
    object File1: TMenuItem
      Caption = '&File'
      object Exit2: TMenuItem
        Caption = '&Exit'
        OnClick = Exit2Click
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object Howtousethisprogram1: TMenuItem
        Caption = 'H&ow to use this program'
        OnClick = Howtousethisprogram1Click
      end
      object TechnicalSupport1: TMenuItem
        Caption = '&Technical Support'
        OnClick = TechnicalSupport1Click
      end
    end
  end
  object SetSup: TSetupSupporter
    CompanyName = 'ORVEX'
    CardNameA = 'BX-UART-4L'
    CardNameB = 'BX-UART4'
    CallHow = 'between 8 am and 5 pm Pacific Time at (800) 555-0199'
    MultiPort = True
    ChangeButtons = True
    OnGetCardString = SetSupGetCardString
    Left = 40
    Top = 8
  end
end
