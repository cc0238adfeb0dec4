object MainForm: TMainForm
  Left = 200
  Top = 120
  ClientWidth = 640
  ClientHeight = 372
  Caption = 'QZVWDM Sample'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  OnCloseQuery = FormCloseQuery
  object Panel2: TPanel
    Left = 0
    Top = 0
    Width = 640
    Height = 25
    Align = alTop
    BevelOuter = bvNone
    Caption = 'Panel2'
    TabOrder = 0
    object CardCombo: TComboBox
      Left = 2
      Top = 2
      Width = 636
      Height = 21
      Anchors = [akLeft, akTop, akRight]
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 0
      OnChange = CardComboChange
    end
  end
  object ControlPanel: TPanel
    Left = 0
    Top = 25
    Width = 337
    Height = 347
    Align = alLeft
    BevelOuter = bvNone
    TabOrder = 1
    object GenGroup: TGroupBox
      Left = 4
      Top = 2
      Width = 161
      Height = 113
      Caption = 'Generic'
      TabOrder = 0
      object GenIRQLabel: TLabel
        Left = 8
        Top = 48
        Width = 145
        Height = 25
        AutoSize = False
        Layout = tlBottom
      end
      object GenIRQButton: TButton
        Left = 8
        Top = 18
        Width = 145
        Height = 25
        Caption = 'Detect Generic IRQs'
        TabOrder = 0
        OnClick = GenIRQButtonClick
      end
      object AbortButton: TButton
        Left = 8
        Top = 80
        Width = 145
        Height = 25
        Caption = 'Abort IRQ Detect'
        TabOrder = 1
        OnClick = AbortButtonClick
      end
    end
    object COSGroup: TGroupBox
      Left = 4
      Top = 120
      Width = 161
      Height = 89
      Caption = 'Change-Of-State'
      TabOrder = 1
      object COSDataLabel: TLabel
        Left = 8
        Top = 48
        Width = 145
        Height = 33
        AutoSize = False
        Layout = tlBottom
      end
      object COSIRQButton: TButton
        Left = 8
        Top = 18
        Width = 145
        Height = 25
        Caption = 'Detect COS IRQs'
        TabOrder = 0
        OnClick = COSIRQButtonClick
      end
    end
    object WDGGroup: TGroupBox
      Left = 170
      Top = 2
      Width = 163
      Height = 343
      Anchors = [akLeft, akTop, akBottom]
      Caption = 'Watchdog'
      TabOrder = 2
      object WDGIRQButton: TButton
        Left = 8
        Top = 18
        Width = 147
        Height = 25
        Caption = 'Handle Watchdog IRQ'
        TabOrder = 0
        OnClick = WDGIRQButtonClick
      end
      object MostlySoftRestartRadio: TRadioButton
        Left = 12
        Top = 48
        Width = 143
        Height = 17
        Caption = '"Mostly Soft" Restart'
        TabOrder = 1
      end
      object SoftRestartRadio: TRadioButton
        Left = 12
        Top = 66
        Width = 143
        Height = 17
        Caption = '"Soft" Restart'
        Checked = True
        TabOrder = 2
      end
      object NoRestartRadio: TRadioButton
        Left = 12
        Top = 84
        Width = 143
        Height = 17
        Caption = 'Do Not Restart'
        TabOrder = 3
      end
      object DisableWDGCheck: TCheckBox
        Left = 12
        Top = 104
        Width = 143
        Height = 17
        Caption = 'Disable Watchdog Timer'
        TabOrder = 4
      end
      object GoWDGButton: TButton
        Left = 8
        Top = 128
        Width = 147
        Height = 25
        Caption = 'Test Watchdog Timing'
        TabOrder = 5
        OnClick = GoWDGButtonClick
      end
      object CancelWDGButton: TButton
        Left = 8
        Top = 158
        Width = 147
        Height = 25
        Caption = 'Cancel Watchdog Timing'
        TabOrder = 6
        OnClick = CancelWDGButtonClick
      end
      object TempButton: TButton
        Left = 8
        Top = 190
        Width = 147
        Height = 25
        Caption = 'Read Temp'
        TabOrder = 7
        OnClick = TempButtonClick
      end
      object TempLabel: TLabel
        Left = 8
        Top = 218
        Width = 147
        Height = 17
        AutoSize = False
        Layout = tlBottom
      end
      object StatusButton: TButton
        Left = 8
        Top = 240
        Width = 147
        Height = 25
        Caption = 'Read Status'
        TabOrder = 8
        OnClick = StatusButtonClick
      end
      object StatusLabel: TLabel
        Left = 8
        Top = 268
        Width = 147
        Height = 17
        AutoSize = False
        Layout = tlBottom
      end
      object RebootButton: TButton
        Left = 8
        Top = 300
        Width = 147
        Height = 25
        Caption = 'Reboot'
        TabOrder = 9
        OnClick = RebootButtonClick
      end
    end
  end
  object LogMemo: TMemo
    Left = 337
    Top = 25
    Width = 303
    Height = 347
    Align = alClient
    ScrollBars = ssVertical
    WordWrap = True
    TabOrder = 2
  end
  object WDGTime: TTimer
    Enabled = False
    Interval = 100
    OnTimer = WDGPetTimer
    Left = 8
    Top = 340
  end
end
